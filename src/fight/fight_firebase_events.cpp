/*
 * Keeps the arcade progress and the analytics events of the fight panels. awake decides which
 * instance is the registered one and marks copies; onEnable then does the work of whichever panel
 * flags are set, reading and writing the stored cash and levels. A victory pays and advances at
 * each enabling, so its panel must be enabled once per win.
 */
#include "fight/fight_firebase_events.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/fire_base_initialization.h"  // meets: FireBaseInitialization's singleton (analytics events)
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

constexpr int kWinCash = 200;
constexpr int kModeArcade = 2;

void logEvent(const std::string& name) {
    if (FireBaseInitialization* analytics = FireBaseInitialization::instance.get()) analytics->LogEvent(name);
    else vp::log::info("fightFirebaseEvents: no analytics, " + name + " not logged");
}

std::string stageEvent(int stage, const char* what) { return "ArcadeMode_lvl" + std::to_string(stage) + what; }

}  // namespace

void fightFirebaseEvents::awake() {
    fightFirebaseEvents* registered = Instance.get();
    if (!registered) {
        Instance = this;
        return;
    }
    // The start, victory and defeat panels each keep theirs; only a second copy of one panel goes.
    if (registered != this && registered->IsWin == IsWin && registered->IsFail == IsFail &&
        registered->IsStart == IsStart) {
        // The flag keeps onEnable from paying or logging for this copy, should it still run before
        // the object is gone.
        duplicate_ = true;
        vp::engine().destroy(object());
    }
}

void fightFirebaseEvents::onDestroy() {
    // A removed copy must not clear the registration, which belongs to another instance.
    if (Instance.get() == this) Instance = nullptr;
}

void fightFirebaseEvents::onEnable() {
    if (duplicate_) return;
    auto& store = vp::prefs();
    CurrentLevel = store.getInt(keys::kArcadeLevel);
    if (IsWin) {
        const int k = store.getInt(keys::kArcadeLevel);
        int t = store.getInt(keys::kTotalLevels, keys::kTotalLevelsDefault);
        const int cash = store.getInt(keys::kCash) + kWinCash;
        store.setInt(keys::kCash, cash);
        if (vp::Text* text = CashText.get()) text->setText(std::to_string(cash));
        logEvent(stageEvent(k, "_Complete"));
        store.setInt(keys::kArcadeLevel, k + 1);
        // Opens one more stage only when the newest open one was won. With t at 4, winning stage 3
        // gives 5; winning stage 1 leaves it at 4, though the arcade level still moves on to 2.
        if (t == k + 1) ++t;
        store.setInt(keys::kTotalLevels, t);
    }
    if (IsFail) {
        if (vp::Text* text = CashText.get()) text->setText("0");
        logEvent(stageEvent(CurrentLevel, "_Fail"));
    }
    if (IsStart) logEvent(stageEvent(CurrentLevel, "_Start"));
}

void fightFirebaseEvents::Reward_On_Interstitial_ArcadeMode() {
    const int cash = vp::prefs().getInt(keys::kCash);
    // Only the display is refreshed here; the stored cash is read, not raised.
    if (vp::prefs().getInt(keys::kMode) == kModeArcade)
        if (vp::Text* text = CashText.get()) text->setText(std::to_string(cash));
    vp::log::info("Cash on Reward is " + std::to_string(cash));
}

VP_REGISTER(fightFirebaseEvents) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(IsWin)
        .VP_FIELD(IsFail)
        .VP_FIELD(IsStart)
        .VP_FIELD(CashText)
        .VP_FIELD(CurrentLevel)
        .VP_METHOD(Reward_On_Interstitial_ArcadeMode);
}

}  // namespace vorthane
