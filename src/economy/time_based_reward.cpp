/*
 * Runs a repeating cycle of timed coin rewards whose whole state lives in the prefs store, so it
 * survives restarts. On start the stored due time picks the ready look, the waiting look or the
 * pause after a full cycle. While TimerOn is set, fixedUpdate compares the due time with the wall
 * clock and switches to the ready look once it has passed. A claim pays the current amount,
 * advances the index and the multiplier, and stores the next due time.
 */
#include "economy/time_based_reward.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/notifications.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

constexpr double kPauseMinutes = 600;
constexpr int kLastStepHours = 7;  // a multiplier past this ends the cycle
constexpr const char* kNull = "null";
constexpr const char* kReadyTitle = "HURRY UP!";
constexpr const char* kReadyBody = "YOUR REWARD IS READY. COME BACK TO CLAIM YOUR REWARD BEFORE IT EXPIRES!";
constexpr const char* kPauseTitle = "SURPRISE AWAITS!";
constexpr const char* kPauseBody = "HURRY UP! COME BACK TO INITIATE YOUR REWARD!";

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

void setText(const vp::Ref<vp::Text>& t, const std::string& text) {
    if (vp::Text* txt = t.get()) txt->setText(text);
}

double now() { return vp::wallClock().utcSeconds(); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March so that a leap day falls at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which plain integer division would not do.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long secondsOf(const vp::DateTime& t) {
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

std::string TimeBasedReward::GetFormattedTime(double seconds) {
    // Negative input is shown as 00:00:00.
    const long long total = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    char text[16];
    // Hours wrap at a day, so 90000 seconds (25 hours) reads 01:00:00.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return text;
}

std::string TimeBasedReward::TimeText(double utcSeconds) {
    vp::WallClock at;
    at.setUtcSeconds(std::floor(utcSeconds));
    const vp::DateTime local = at.local();
    // The zone offset in minutes is the difference between the two civil times read as seconds: 5
    // h 30 min ahead of UTC gives 330, printed as +05:30.
    const long long offset = (secondsOf(local) - secondsOf(at.utc())) / 60;
    // The sign is printed separately, so the digits need the absolute value: -210 becomes -03:30.
    const long long off = offset < 0 ? -offset : offset;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.year, local.month,
                  local.day, local.hour, local.minute, local.second, offset < 0 ? '-' : '+', off / 60, off % 60);
    return text;
}

bool TimeBasedReward::ParseTime(const std::string& text, double& utcSeconds) {
    vp::WallClock at;
    if (text.size() > 64 || !at.setFromIso(text)) return false;
    utcSeconds = at.utcSeconds();
    return std::isfinite(utcSeconds);
}

int TimeBasedReward::rewardAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Rewards.size())) {
        // A claim with no matching amount adds 0 coins and still moves the cycle on.
        vp::log::error("TimeBasedReward: no reward amount at index " + std::to_string(index) + ", 0 coins");
        return 0;
    }
    return Rewards[static_cast<size_t>(index)];
}

void TimeBasedReward::storeDue(double utcSeconds) {
    Time = TimeText(utcSeconds);
    vp::prefs().setString(NextRewardTimeKey, Time);
}

double TimeBasedReward::dueTime() {
    auto& store = vp::prefs();
    const std::string text = store.getString(NextRewardTimeKey, kNull);
    const double t = now();
    double due = 0;
    if (!ParseTime(text, due)) {
        vp::log::error("TimeBasedReward: the stored due time \"" + vp::log::escaped(text) + "\" is no date; the reward is due now");
        // Overwriting the unreadable text keeps the error from repeating at every fixed step.
        storeDue(t);
        return t;
    }
    const bool paused = store.getInt(CanCheckRewardKey, 1) == 0;
    // The multiplier counts hours despite its key's name: 2 allows a wait of 7200 seconds, while
    // the pause allows 36000.
    const double longest = 60 * (paused ? kPauseMinutes : 60.0 * store.getInt(RewardMinutesMultiplierKey, 0));
    // No wait may exceed its own step, for instance after the device clock was set back. With
    // multiplier 2 and 10000 seconds left, the due time is pulled in to 7200 from now; one second
    // of slack is tolerated.
    if (due - t > longest + 1) {
        due = t + longest;
        storeDue(due);
    }
    return due;
}

void TimeBasedReward::readyLook() {
    setShown(ClaimRewardButton, true);
    setShown(RewardImg, true);
    setShown(Stopwatch, false);
    setShown(RewardVideoButton, false);
    TimerOn = false;
    setText(TimerText, "GET REWARD");
    const int index = vp::prefs().getInt(CurrentRewardIndexKey, 0);
    setText(DescriptionText, "YOUR REWARD OF " + std::to_string(rewardAt(index)) + " COINS IS READY!");
}

void TimeBasedReward::waitingLook() {
    setShown(ClaimRewardButton, false);
    setShown(RewardImg, false);
    setShown(Stopwatch, true);
    setShown(RewardVideoButton, true);
    TimerOn = true;
}

void TimeBasedReward::start() {
    auto& store = vp::prefs();
    const double t = now();
    // Storing the current time as due makes the first reward ready at once.
    if (store.getString(NextRewardTimeKey, kNull) == kNull) {  // a fresh installation
        storeDue(t);
        EnableRewardPanel();
        readyLook();
        return;
    }
    if (store.getInt(CanCheckRewardKey, 1) == 1) {
        const double due = dueTime();
        RemainingTime = due - t;
        if (RemainingTime <= 0) {
            EnableRewardPanel();
            readyLook();  // the due time stays where it is, no later than now
        } else {
            waitingLook();
        }
        return;
    }
    // The pause after a full cycle.
    const double due = dueTime();
    if (due <= t) {
        TimerOn = true;
        store.setInt(CanCheckRewardKey, 1);
        // The claim that began the pause left the multiplier at 2, so the new cycle's first reward
        // comes two hours from now.
        const int hours = store.getInt(RewardMinutesMultiplierKey, 0);
        const double next = t + hours * 3600.0;
        NotificationCall(kReadyTitle, kReadyBody, hours * 60.0);
        storeDue(next);
        setShown(GiftButton, true);
    } else {
        setShown(GiftButton, false);
    }
    HideRewardPanel();
}

void TimeBasedReward::fixedUpdate() {
    if (!TimerOn) return;
    // Recomputed from the stored due time and the wall clock, so the countdown does not depend on
    // frame time or time scale.
    RemainingTime = dueTime() - now();
    const int amount = rewardAt(vp::prefs().getInt(CurrentRewardIndexKey, 0));
    if (RemainingTime >= 0) {
        const std::string left = GetFormattedTime(RemainingTime);
        setText(TimerText, left);
        setText(DescriptionText, "YOUR REWARD OF " + std::to_string(amount) + " COINS WILL BE READY IN  " + left + ".");
        return;
    }
    // Clearing the flag makes this switch to the ready look happen once; later steps return at the
    // top.
    TimerOn = false;
    setText(TimerText, "GET REWARD");
    setText(DescriptionText, "YOUR REWARD OF " + std::to_string(amount) + " COINS IS READY");
    setShown(ClaimRewardButton, true);
    setShown(RewardImg, true);
    setShown(Stopwatch, false);
    setShown(RewardVideoButton, false);
}

void TimeBasedReward::BtnClaimReward() {
    auto& store = vp::prefs();
    // Both values are read before anything is written, because the branches below overwrite them
    // while the old m still selects the path.
    const int i = store.getInt(CurrentRewardIndexKey, 0);
    const int m = store.getInt(RewardMinutesMultiplierKey, 0);
    store.setInt(CashKey, store.getInt(CashKey, 0) + rewardAt(i));
    double due = 0;
    // The multiplier runs 0, 2, 4, 8: the first three claims set waits of 2, 4 and 8 hours, and
    // the fourth starts the pause. Index 0 is paid by the first claim, and later cycles restart at
    // index 1.
    if (m == 0) {  // the first claim ever
        store.setInt(CurrentRewardIndexKey, i + 1);
        store.setInt(RewardMinutesMultiplierKey, 2);
    } else if (m > kLastStepHours) {  // the cycle's end: the pause
        store.setInt(RewardMinutesMultiplierKey, 2);
        store.setInt(CurrentRewardIndexKey, 1);
        // This flag makes dueTime allow the full 600 minutes; without it the wait would be cut to
        // the 2 hours of the reset multiplier.
        store.setInt(CanCheckRewardKey, 0);
        due = now() + kPauseMinutes * 60;
        NotificationCall(kPauseTitle, kPauseBody, kPauseMinutes);
        HideRewardPanel();
        setShown(GiftButton, false);
        storeDue(due);
    } else {
        store.setInt(CurrentRewardIndexKey, i + 1);
        store.setInt(RewardMinutesMultiplierKey, m * 2);
    }
    if (m <= kLastStepHours) {
        // Reads back the advanced multiplier, so m = 2 gives a 4-hour wait. The key has to be
        // updated before the due time is checked, or dueTime would shorten the wait to the old
        // step.
        const int hours = store.getInt(RewardMinutesMultiplierKey, 2);
        due = now() + hours * 3600.0;
        storeDue(due);
        NotificationCall(kReadyTitle, kReadyBody, hours * 60.0);
    }
    waitingLook();
    setText(CoinsText, std::to_string(store.getInt(CashKey, 0)));
    storeDue(due);
    if (vp::AudioSource* source = Audiosource.get()) source->playOneShot(TadaSound);
    else vp::log::error("TimeBasedReward: no audio source, the claim sound skipped");
}

void TimeBasedReward::BtnClaimRewardNow() {
    auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "TimeBasedReward", "the early claim skipped");
    if (!ads) return;
    vp::Ref<TimeBasedReward> self = this;
    ads->ShowRewardedVideo([self] {
        // The video leads into the normal claim, so the next wait counts from this moment and not
        // from the skipped due time.
        if (TimeBasedReward* s = self.get()) s->BtnClaimReward();
    });
}

void TimeBasedReward::EnableRewardPanel() {
    auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "TimeBasedReward", "banners left as they are");
    // The ordinary banner gives way to the rectangle while the panel is open, and HideRewardPanel
    // swaps them back. Without an ads manager the panel still opens.
    if (ads) ads->HideBanner();
    setShown(RewardPanel, true);
    setText(CoinsText, std::to_string(vp::prefs().getInt(CashKey, 0)));
    if (ads) ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
}

void TimeBasedReward::HideRewardPanel() {
    setShown(RewardPanel, false);
    auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "TimeBasedReward", "banners left as they are");
    if (!ads) return;
    ads->HideRectBanner();
    ads->ShowBanner(kBannerTop, kSmartBanner);
}

void TimeBasedReward::NotificationCall(std::string title, std::string body, double minutes) {
    vp::sdk::notifications().schedule(std::move(title), std::move(body), minutes, NotificationChannel);
}

void TimeBasedReward::RewardForGift() { RewardPanelForGift(); }

void TimeBasedReward::RewardPanelForGift() {
    setShown(GiftButton, false);
    vp::SceneObject* ui = NewUI.get();
    vp::SceneObject* first = ui && ui->transform().childCount() > 0 ? ui->transform().child(0)->object() : nullptr;
    // The gift panel is found by position, as the sixth child of NewUI's first child, so
    // reordering that hierarchy changes what opens.
    if (!first || first->transform().childCount() < 6) {
        vp::log::error("TimeBasedReward: no gift panel under NewUI, nothing opened");
        return;
    }
    first->transform().child(5)->object()->setActive(true);
}

VP_REGISTER(TimeBasedReward) {
    type.base<vp::Behaviour>()
        .VP_STATIC(NextRewardTimeKey)
        .VP_STATIC(RewardMinutesMultiplierKey)
        .VP_STATIC(CurrentRewardIndexKey)
        .VP_STATIC(CanCheckRewardKey)
        .VP_STATIC(CashKey)
        .VP_FIELD(Rewards)
        .VP_FIELD(RewardPanel)
        .VP_FIELD(TimerText)
        .VP_FIELD(DescriptionText)
        .VP_FIELD(CoinsText)
        .VP_FIELD(ClaimRewardButton)
        .VP_FIELD(RewardImg)
        .VP_FIELD(Stopwatch)
        .VP_FIELD(RewardVideoButton)
        .VP_FIELD(GiftButton)
        .VP_FIELD(NewUI)
        .VP_FIELD(Audiosource)
        .VP_FIELD(TadaSound)
        .VP_FIELD(Time)
        .VP_FIELD(RemainingTime)
        .VP_FIELD(TimerOn)
        .VP_METHOD(BtnClaimReward)
        .VP_METHOD(BtnClaimRewardNow)
        .VP_METHOD(EnableRewardPanel)
        .VP_METHOD(HideRewardPanel)
        .VP_METHOD(NotificationCall)
        .VP_METHOD(RewardForGift)
        .VP_METHOD(RewardPanelForGift)
        .VP_STATIC_METHOD(GetFormattedTime);
}

}  // namespace vorthane
