// TimeBasedReward: the timed cash reward. Coins are due at once on a fresh installation, then
// 2, 4 and 8 hours after each claim; after the fourth claim the cycle pauses for 600 minutes and
// starts again at the 2-hour step. The schedule lives in the store on the wall clock, so it runs
// on while the game is closed; every claim schedules a local notification for the next due time.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

class TimeBasedReward : public vp::Behaviour {
public:
    // The store's keys of the schedule.
    static inline std::string NextRewardTimeKey{keys::kNextRewardTime};
    static inline std::string RewardMinutesMultiplierKey{keys::kRewardMinutesMultiplier};
    static inline std::string CurrentRewardIndexKey{keys::kCurrentRewardIndex};
    static inline std::string CanCheckRewardKey{keys::kCanCheckReward};
    static inline std::string CashKey{keys::kCash};
    // The notification channel of the reminders.
    static inline std::string NotificationChannel = "6666";

    // Coin amounts by reward index (0..3 are used).
    std::vector<int> Rewards = {100, 200, 300, 500};
    // The panel, and its texts: countdown or "GET REWARD", the description, the coin balance.
    vp::Ref<vp::SceneObject> RewardPanel;
    vp::Ref<vp::Text> TimerText;
    vp::Ref<vp::Text> DescriptionText;
    vp::Ref<vp::Text> CoinsText;
    // Claim button, reward picture, stopwatch picture, watch-video button.
    vp::Ref<vp::SceneObject> ClaimRewardButton;
    vp::Ref<vp::SceneObject> RewardImg;
    vp::Ref<vp::SceneObject> Stopwatch;
    vp::Ref<vp::SceneObject> RewardVideoButton;
    // The gift button outside the panel, shown when a new cycle has started.
    vp::Ref<vp::SceneObject> GiftButton;
    // The scene's interface root; the sixth child of its first child is the gift panel.
    vp::Ref<vp::SceneObject> NewUI;
    // Played once on a claim.
    vp::Ref<vp::AudioSource> Audiosource;
    vp::Ref<vp::AudioClip> TadaSound;
    // The due time being scheduled, as stored.
    std::string Time;
    // Seconds left until the stored due time (negative once passed).
    double RemainingTime = 0;
    // The countdown display is updated every physics step.
    bool TimerOn = false;

    // Reads the schedule and shows the panel, the gift button or the countdown.
    void start() override;
    // The countdown while TimerOn.
    void fixedUpdate() override;

    // Pays the due reward and moves the schedule on; also the early claim's reward callback.
    void BtnClaimReward();
    // Asks for a rewarded video that pays BtnClaimReward.
    void BtnClaimRewardNow();
    // Shows the panel with the coin balance and the rectangle banner in place of the banner.
    void EnableRewardPanel();
    // Hides the panel; the rectangle banner goes and the top banner comes back.
    void HideRewardPanel();
    // Schedules one local notification `minutes` from now on the reward channel.
    void NotificationCall(std::string title, std::string body, double minutes);
    // Hides the gift button and opens the gift panel.
    void RewardForGift();
    void RewardPanelForGift();

    // A span's hours (whole days left out), minutes and seconds as "HH:MM:SS".
    static std::string GetFormattedTime(double seconds);
    // A moment (UTC seconds) as the stored text: local date and time with its UTC offset.
    static std::string TimeText(double utcSeconds);
    // The stored text back to UTC seconds; false when it is no date and time.
    static bool ParseTime(const std::string& text, double& utcSeconds);

private:
    void readyLook();
    void waitingLook();
    int rewardAt(int index) const;
    void storeDue(double utcSeconds);
    // The stored due time, no further off than the schedule's state allows (a clock set back or
    // a damaged value otherwise could hold the reward off without end).
    double dueTime();
};

}  // namespace vorthane
