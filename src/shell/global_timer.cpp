/*
 * Counts the secret-mode countdown down frame by frame and carries scene loads behind a loading
 * panel. Loads go through startLoad, whose LoaderSync handle update() follows until sceneLoaded or
 * a failed load drops it. When the time is up and no hold is taken, countDown marks the mode as
 * unlocked and starts unlockRoutine, which ends in LoadSecretMode. The countdown display is moved
 * to a per-scene anchor at start and after each load.
 */
#include "shell/global_timer.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "shell/progress_keys.h"

namespace vorthane {

namespace {

// An unassigned or vanished panel is skipped, so callers need no check of their own.
void setShown(vp::SceneObject* panel, bool shown) {
    if (panel) panel->setActive(shown);
}

// "MM:SS" of the minutes and seconds parts of `seconds` (whole hours are not shown).
std::string countdownText(float seconds) {
    // Truncates and floors at zero: 125.9 gives "02:05", a negative remainder "00:00", and 3725
    // also "02:05" because the hour is dropped.
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", (whole / 60) % 60, whole % 60);
    return buffer;
}

}  // namespace

void GlobalTimer::awake() {
    // start() reads this flag, so a copy that lost the claim neither resets the countdown nor adds
    // a scene listener.
    duplicate_ = !vp::claimSingleton(Instance, this, true);
}

void GlobalTimer::start() {
    if (duplicate_) return;
    vp::PrefsStore& store = vp::prefs();
    if (store.getInt(keys::kSecretModeUnlocked) == 0) currentGlobalTimer = maxGlobalTimer;
    vp::Ref<GlobalTimer> self = this;
    // The listener captures a Ref rather than the bare pointer and checks it on each call, because
    // the callback may come at a time when the timer no longer exists. The returned number is what
    // onDestroy needs to remove it.
    listener_ = vp::scenes().addLoadedListener([self](int index) {
        if (GlobalTimer* timer = self.get()) timer->sceneLoaded(index);
    });
    koiBmathod();  // the screen it starts on has its place too
    // Already unlocked: the countdown stays stopped and its display is hidden.
    if (store.getInt(keys::kSecretModeUnlocked) == 1) {
        IsTimerStop = true;
        if (TimerImage) setShown(TimerImage->object(), false);
    }
}

void GlobalTimer::update() {
    if (vp::prefs().getInt(keys::kSecretModeUnlocked) == 0 && !IsTimerStop) countDown();
    // The filler moves only when SetBool or SetBool2 has switched IsLoading on; startLoad does not
    // do that itself.
    if (IsLoading && LoaderSync && LoadingFiller) LoadingFiller->setFillAmount(LoaderSync->progress);
    if (LoaderSync && LoaderSync->failed) {
        // A refused scene leaves the running one: the loading panel must not cover it for good.
        vp::log::error("GlobalTimer: scene " + std::to_string(LoaderSync->index) + " did not load");
        LoaderSync.reset();
        setShown(loadingScreen.get(), false);
        if (LoadingFiller) LoadingFiller->setFillAmount(0);
    }
}

void GlobalTimer::countDown() {
    vp::PrefsStore& store = vp::prefs();
    // Game time, so while PauseGame holds the time scale at 0 the countdown stands still.
    currentGlobalTimer -= static_cast<float>(vp::engine().time().deltaTime);
    // Run out while the secret mode must wait: it stays at 0 and opens once released.
    if (currentGlobalTimer <= 0 && unlockHeld()) currentGlobalTimer = 0;
    store.setFloat(keys::kGlobalTimerPefs, currentGlobalTimer);
    if (TimerText) TimerText->setText(countdownText(currentGlobalTimer));
    // Reaching 0 under a hold returns at the next check on each frame. After the last
    // releaseUnlock the following update passes both checks and opens the mode, even at time scale
    // 0, because 0 already counts as run out.
    if (currentGlobalTimer > 0) return;
    if (unlockHeld()) return;
    // Out of time: silence every source for the rest of the run and open the secret mode.
    for (vp::AudioSource* source : vp::engine().findObjectsOfType<vp::AudioSource>(true)) source->setEnabled(false);
    startRoutine(unlockRoutine(), "unlockRoutine");
    setShown(modeUnlockedScreen.get(), true);
    // From the next frame on, this flag and IsTimerStop both keep update() out of countDown, so
    // the opening sequence is started once.
    store.setInt(keys::kSecretModeUnlocked, 1);
    if (TimerImage) setShown(TimerImage->object(), false);
    IsTimerStop = true;
    // Overwrites the run-out value stored a few lines above with the full length.
    store.setFloat(keys::kGlobalTimerPefs, maxGlobalTimer);
}

void GlobalTimer::holdUnlock() { ++unlockHolds_; }

void GlobalTimer::releaseUnlock() {
    // The count stops at zero; a surplus release would otherwise cancel out a later, genuine hold.
    if (unlockHolds_ > 0) --unlockHolds_;
    else vp::log::error("GlobalTimer: released a secret-mode hold that was never taken");
}

void GlobalTimer::onDestroy() {
    // Zero means no listener was added, as for a duplicate that left start() early.
    if (listener_) vp::scenes().removeLoadedListener(listener_);
    listener_ = 0;
    if (Instance.get() == this) Instance = nullptr;
}

void GlobalTimer::PauseGame() {
    setShown(pauseScreen.get(), true);
    vp::engine().setTimeScale(0);
}

void GlobalTimer::ResumeGame() {
    setShown(pauseScreen.get(), false);
    vp::engine().setTimeScale(1);
}

// A second request replaces the handle, so the filler and the failure check follow the newest
// load.
void GlobalTimer::startLoad(int index) {
    LoaderSync = vp::scenes().loadAsync(index);
    setShown(loadingScreen.get(), true);
}

void GlobalTimer::RestartGame() { startLoad(secretModeIndex); }
void GlobalTimer::Home() { startLoad(homeIndex); }
void GlobalTimer::LoadRacingMode() { startLoad(racingModeIndex); }

void GlobalTimer::LoadSecretMode() {
    startLoad(secretModeIndex);
    setShown(modeUnlockedScreen.get(), false);
}

void GlobalTimer::LoadMainGamePlay() {
    // Chosen afresh on each call, so a value placed in gamePlayIndex beforehand is overwritten.
    gamePlayIndex = vp::prefs().getInt(keys::kFirstTimeCutScenePlayed) == 1 ? 5 : 4;
    startLoad(gamePlayIndex);
}

// The method is named as text, so renaming LoadMainGamePlay means changing this string too.
void GlobalTimer::LoadGamePlayWithTime(float t) { invoke("LoadMainGamePlay", t); }
void GlobalTimer::SetBool(bool b) { IsLoading = b; }
void GlobalTimer::SetBool2(bool b) { IsLoading = b; }

void GlobalTimer::OpacityTime(float v) {
    if (!_CanvasGroup) {
        vp::log::error("GlobalTimer: no canvas group to fade");
        return;
    }
    _CanvasGroup->alpha = v;
    // Exactly 0 lets the pointer through; even 0.01, barely visible, still blocks it.
    _CanvasGroup->blocksRaycasts = v != 0;
}

void GlobalTimer::EnableObjectWithTime(float t) { invoke("showOkButton", t); }
void GlobalTimer::showOkButton() { setShown(OkButton.get(), true); }

// The index is ignored: any finished load ends the loading state.
void GlobalTimer::sceneLoaded(int) {
    setShown(loadingScreen.get(), false);
    // Undoes the 0 left by PauseGame or unlockRoutine, which would otherwise freeze the new scene.
    vp::engine().setTimeScale(1);
    if (LoadingFiller) LoadingFiller->setFillAmount(0);
    // Whichever load landed, the one the filler followed is over (the last request wins).
    LoaderSync.reset();
    // In place from the new screen's first frame, so it never stands on the last screen's slot
    // over this one's controls; the timed call places it again once the screen has settled.
    koiBmathod();
    invoke("koiBmathod", 1);
}

// The first anchor that has the active scene's name and a live place wins. One whose place is gone
// is passed over, so a later entry with the same name can still serve.
void GlobalTimer::koiBmathod() {
    if (!TimerImage) return;
    const std::string& scene = vp::scenes().activeName();
    for (const TimerAnchors& anchor : timerImageAnchors) {
        if (anchor.name != scene || !anchor.RectTrans) continue;
        vp::SceneObject* display = TimerImage->object();
        vp::SceneObject* place = anchor.RectTrans.get();
        display->transform().setLocalPosition(place->transform().localPosition());
        display->transform().setLocalRotation(place->transform().localRotation());
        vp::UIRect* to = display->getComponent<vp::UIRect>();
        const vp::UIRect* from = place->getComponent<vp::UIRect>();
        // The canvas layout is copied when both objects have a rectangle. The display keeps its
        // own size, since only anchors, pivot, position and the upright setting are taken over.
        if (to && from) {
            to->anchorMin = from->anchorMin;
            to->anchorMax = from->anchorMax;
            to->pivot = from->pivot;
            to->anchoredPosition = from->anchoredPosition;
            to->upright = from->upright;
        }
        if (vp::Canvas* canvas = display->getComponent<vp::Canvas>()) canvas->sortOrder = anchor.sortOrder;
        return;
    }
}

// The time scale is 0 here, so the waits must use real seconds; a game-time wait would not end.
// The count takes three seconds plus 0.3 with the text blank, and the scale stays 0 until
// sceneLoaded restores it.
vp::Routine GlobalTimer::unlockRoutine() {
    vp::engine().setTimeScale(0);
    for (const char* count : {"3", "2", "1"}) {
        if (timeText) timeText->setText(count);
        co_await vp::waitRealSeconds(1);
    }
    if (timeText) timeText->setText("");
    co_await vp::waitRealSeconds(0.3);
    LoadSecretMode();
}

VP_REGISTER(TimerAnchors) {
    type.VP_FIELD(name).VP_FIELD(RectTrans).VP_FIELD(sortOrder);
}

// The methods passed to invoke() by name, LoadMainGamePlay, showOkButton and koiBmathod, are all
// registered here.
VP_REGISTER(GlobalTimer) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(maxGlobalTimer)
        .VP_FIELD(currentGlobalTimer)
        .VP_FIELD(IsTimerStop)
        .VP_FIELD(TimerImage)
        .VP_FIELD(TimerText)
        .VP_FIELD(timerImageAnchors)
        .VP_FIELD(secretModeIndex)
        .VP_FIELD(gamePlayIndex)
        .VP_FIELD(homeIndex)
        .VP_FIELD(racingModeIndex)
        .VP_FIELD(loadingScreen)
        .VP_FIELD(pauseScreen)
        .VP_FIELD(modeUnlockedScreen)
        .VP_FIELD(OkButton)
        .VP_FIELD(IsLoading)
        .VP_FIELD(LoadingFiller)
        .VP_FIELD(timeText)
        .VP_FIELD(_CanvasGroup)
        .VP_METHOD(PauseGame)
        .VP_METHOD(ResumeGame)
        .VP_METHOD(RestartGame)
        .VP_METHOD(Home)
        .VP_METHOD(LoadRacingMode)
        .VP_METHOD(LoadSecretMode)
        .VP_METHOD(LoadMainGamePlay)
        .VP_METHOD(LoadGamePlayWithTime)
        .VP_METHOD(SetBool)
        .VP_METHOD(SetBool2)
        .VP_METHOD(OpacityTime)
        .VP_METHOD(EnableObjectWithTime)
        .VP_METHOD(showOkButton)
        .VP_METHOD(koiBmathod);
}

}  // namespace vorthane
