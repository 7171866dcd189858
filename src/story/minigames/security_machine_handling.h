// SecurityMachineHandling: the security keypad on its story panel, guarding a spike trap. It
// lists three random four-digit codes, one of which opens the trap; the player types four digits
// and presses Enter. Wrong codes cost tries; out of tries or out of time the level fails. Cash or
// a rewarded video buy the code. The level countdown keeps running meanwhile.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vorthane {

class SpikeHandler;

class SecurityMachineHandling : public vp::Behaviour {
public:
    // Tries left; each wrong code takes one.
    int total_options = 3;
    // Seconds allowed.
    float time_limit = 60;
    // The price of the cash unlock.
    int security_unlock_cash = 0;
    // The digits typed so far.
    vp::Ref<vp::Text> code_text;
    // The list of candidate codes.
    vp::Ref<vp::Text> random_code;
    // The keypad's countdown.
    vp::Ref<vp::Text> timer;
    // The Enter button; its first child carries its picture.
    vp::Ref<vp::Button> enter;
    // Enter's pictures: 0 idle, 1 ready.
    std::vector<vp::Ref<vp::Sprite>> enter_sprites;
    // 0 the access-granted sign, 1 the access-denied sign.
    std::vector<vp::Ref<vp::SceneObject>> access_status;
    // The scene's spike trap, looked up when the panel opens.
    vp::Ref<SpikeHandler> spikeHandler;

    // Enter off, three codes drawn (one the right one), the time set, the spike trap found.
    void onEnable() override;
    // Closed unfinished (the level's time-up panel came over it): once play is back the spike
    // steps are armed again, so the trap can still be opened after a second chance.
    void onDisable() override;
    // Counts the time down and shows it; at 0 the level fails. Digit keys type.
    void update() override;

    // Types digit `value` (0..9): the fourth makes Enter ready; ignored once the game is over.
    void EnterDigit(int value);
    // Submits the typed code.
    void Enter();
    // With at least security_unlock_cash saved: pays and opens the trap. Otherwise nothing.
    void Cash();
    // Asks for a rewarded video that pays GiveReward.
    void showRewardedVideo();
    // The video's reward: VideoComplete.
    void GiveReward();
    // The video unlock: the trap opens.
    void VideoComplete();
    // The result: true opens the spike trap, false fails the level.
    void TaskSatatus(bool status);

    // Whether the game is over (won or lost).
    bool over() const { return time_stop; }
    // The seconds left.
    float secondsLeft() const { return time; }

private:
    void GenerateRandomNumbers();
    void CheckCode();
    void CodeUnlock();
    void setEnterReady(bool ready);
    vp::Routine waitForDialogueDisable(bool value);

    std::array<std::string, 3> random_number;
    std::string code;
    float time = 0;
    int count = 0;
    bool time_stop = false;
    std::string code_unlock_number;
};

}  // namespace vorthane
