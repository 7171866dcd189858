/*
 * Runs a code keypad against a clock. Opening it draws a list of codes, shows the list and makes
 * one of them the right one; digits from buttons or keys gather in `code` until Enter compares
 * them. Each ending, by code, cash, video, spent tries or time, goes through
 * waitForDialogueDisable, which applies the result and returns to the play HUD two seconds later.
 * `time_stop` is the shared mark that the game is over: it halts the clock, refuses input and
 * tells onDisable whether the spike steps must be armed again.
 */
#include "story/minigames/security_machine_handling.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/level/ui_manager.h"
#include "story/minigames/mini_game_support.h"
#include "story/security/spike_handler.h"
#include "story/security/spike_trigger.h"

namespace vorthane {

namespace {

constexpr const char* kWho = "SecurityMachineHandling";
constexpr size_t kGranted = 0, kDenied = 1;
constexpr size_t kIdle = 0, kReady = 1;
constexpr int kDigits = 4;
constexpr double kCloseDelay = 2;

void show(vp::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

vp::SceneObject* objectOf(const vp::Ref<vp::Text>& t) { return t ? t->object() : nullptr; }

// Whole minutes and whole seconds of `seconds`, each two digits (95.5 gives 01:35).
std::string clockText(float seconds) {
    const int whole = seconds > 0 ? static_cast<int>(std::min(seconds, 5999940.0f)) : 0;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole / 60, whole % 60);
    return buffer;
}

}  // namespace

void SecurityMachineHandling::onEnable() {
    // An opening draws new codes and refills the clock, but gives no tries back: `total_options`
    // is left as it is.
    setEnterReady(false);
    GenerateRandomNumbers();
    time = time_limit;
    spikeHandler = vp::engine().findObjectOfType<SpikeHandler>();
    if (!spikeHandler) vp::log::error("SecurityMachineHandling: no spike trap in the scene, a right code opens nothing");
    if (vp::Text* t = timer.get()) t->setText(clockText(time));
}

namespace {

constexpr int kPanelTimeUp = 6;

void armSpikeSteps() {
    // The `true` asks for inactive steps as well, the ones that need arming.
    for (SpikeTrigger* step : vp::engine().findObjectsOfType<SpikeTrigger>(true))
        if (!step->object()->activeSelf()) step->object()->setActive(true);
}

// Waits while the time-up panel (or this keypad) is shown, then arms the spike steps: the player
// back in play on the step gets the keypad again, with the level countdown running.
vp::Routine armStepsBackInPlay(vp::Ref<vp::SceneObject> keypadPanel) {
    // The handle is copied into the routine and again into the test, because the wait goes on
    // after the caller has returned. Without a UIManager there is no panel to wait for and the
    // steps are armed at once; a missing time-up panel counts as not shown.
    co_await vp::waitUntil([keypadPanel] {
        UIManager* ui = UIManager::Instance.get();
        if (!ui) return true;
        const bool timeUp = ui->panels.size() > static_cast<size_t>(kPanelTimeUp) && ui->panels[kPanelTimeUp] &&
                            ui->panels[kPanelTimeUp]->activeSelf();
        return !timeUp && !(keypadPanel && keypadPanel->activeSelf());
    });
    armSpikeSteps();
}

}  // namespace

void SecurityMachineHandling::onDisable() {
    if (time_stop) return;  // won or lost: the step stays spent
    // Closed unfinished: the trap (which stays in play) arms its steps once the game is back.
    SpikeHandler* trap = spikeHandler.get();
    // The wait must outlive the closing panel, so the trap runs it; with no active trap there is
    // nothing to run the wait and the steps are armed now.
    if (trap && trap->isActiveAndEnabled()) trap->startRoutine(armStepsBackInPlay(vp::Ref<vp::SceneObject>(object())));
    else armSpikeSteps();
}

void SecurityMachineHandling::update() {
    // The mark is set at once so that the next frame cannot start a second ending. The clock may
    // first dip under zero: 0.01 s left minus a 0.02 s frame gives -0.01, shown as 00:00, and the
    // following frame lands here.
    if (time <= 0 && !time_stop) {
        time_stop = true;
        startRoutine(waitForDialogueDisable(false), "waitForDialogueDisable");
    } else if (time >= 0 && !time_stop) {
        time -= static_cast<float>(vp::engine().time().deltaTime);
        if (vp::Text* t = timer.get()) t->setText(clockText(time));
    }
    if (time_stop || minigame::paused()) return;
    // Both tables are indexed by digit, so `kRow[7]` and `kPad[7]` each enter 7. Digits pressed in
    // the same frame go in by value, not by the order of the presses.
    static constexpr std::array<vp::Key, 10> kRow = {vp::Key::Alpha0, vp::Key::Alpha1, vp::Key::Alpha2, vp::Key::Alpha3,
                                                     vp::Key::Alpha4, vp::Key::Alpha5, vp::Key::Alpha6, vp::Key::Alpha7,
                                                     vp::Key::Alpha8, vp::Key::Alpha9};
    static constexpr std::array<vp::Key, 10> kPad = {vp::Key::Keypad0, vp::Key::Keypad1, vp::Key::Keypad2, vp::Key::Keypad3,
                                                     vp::Key::Keypad4, vp::Key::Keypad5, vp::Key::Keypad6, vp::Key::Keypad7,
                                                     vp::Key::Keypad8, vp::Key::Keypad9};
    for (int d = 0; d < 10; ++d)
        if (vp::input().getKeyDown(kRow[static_cast<size_t>(d)]) || vp::input().getKeyDown(kPad[static_cast<size_t>(d)]))
            EnterDigit(d);
}

void SecurityMachineHandling::EnterDigit(int value) {
    if (time_stop || minigame::paused()) return;
    if (value < 0 || value > 9) {
        vp::log::error("SecurityMachineHandling: " + std::to_string(value) + " is not a digit, ignored");
        return;
    }
    // First digit of a try: the denied sign from the last one goes and the code text, hidden by
    // CheckCode, comes back.
    if (count == 0) {
        if (access_status.size() > kDenied) show(access_status[kDenied].get(), false);
        show(objectOf(code_text), true);
    }
    // A fifth digit is dropped, though it still beeps. `count` and `code` grow together here and
    // are cleared together after a wrong code.
    if (count <= kDigits - 1) {
        code += static_cast<char>('0' + value);
        if (vp::Text* t = code_text.get()) t->setText(code);
        ++count;
        if (count == kDigits) {
            setEnterReady(true);
            // The submit key (Return, Space, the controller's A) now presses Enter.
            if (enter) vp::eventSystem().setSelected(enter->object());
        }
    }
    minigame::playSound(&SoundManager::WireBoardLightBeep, kWho);
}

void SecurityMachineHandling::Enter() {
    if (time_stop || count < kDigits || minigame::paused()) return;  // Enter waits for four digits
    // Back to idle before the comparison, so the button waits for four new digits after a wrong
    // code.
    setEnterReady(false);
    CheckCode();
}

void SecurityMachineHandling::CheckCode() {
    show(objectOf(code_text), false);
    if (code == code_unlock_number) {
        if (!access_status.empty()) show(access_status[kGranted].get(), true);
        time_stop = true;
        startRoutine(waitForDialogueDisable(true), "waitForDialogueDisable");
        minigame::playSound(&SoundManager::accessGranted, kWho);
        return;
    }
    count = 0;
    // With three tries left, the third wrong code brings this to 0 and loses the level.
    total_options -= 1;
    code.clear();
    minigame::playSound(&SoundManager::accessDenied, kWho);
    if (access_status.size() > kDenied) show(access_status[kDenied].get(), true);
    if (total_options <= 0) startRoutine(waitForDialogueDisable(false), "waitForDialogueDisable");
}

// Shows the granted sign without a typed code; the callers, Cash and VideoComplete, start the
// ending themselves.
void SecurityMachineHandling::CodeUnlock() {
    show(objectOf(code_text), false);
    if (access_status.size() > kDenied) show(access_status[kDenied].get(), false);
    if (!access_status.empty()) show(access_status[kGranted].get(), true);
    minigame::playSound(&SoundManager::accessGranted, kWho);
}

void SecurityMachineHandling::Cash() {
    if (time_stop) return;  // over: nothing left to buy
    if (!minigame::payCash(security_unlock_cash)) return;
    CodeUnlock();
    startRoutine(waitForDialogueDisable(true), "waitForDialogueDisable");
}

void SecurityMachineHandling::showRewardedVideo() {
    if (time_stop) return;
    vp::Ref<SecurityMachineHandling> self(this);
    minigame::askForVideo(kWho, [self] {
        if (SecurityMachineHandling* keypad = self.get()) keypad->GiveReward();
    });
}

void SecurityMachineHandling::GiveReward() {
    // Marked here and not in VideoComplete, which may return early, so a late video still counts
    // as paid.
    PluginsInitialization::isRewarded = true;
    VideoComplete();
}

void SecurityMachineHandling::VideoComplete() {
    if (time_stop || !isActiveAndEnabled()) return;  // a late video opens nothing more
    CodeUnlock();
    startRoutine(waitForDialogueDisable(true), "waitForDialogueDisable");
}

void SecurityMachineHandling::TaskSatatus(bool status) {
    if (!status) {
        minigame::failLevel(kWho);
        return;
    }
    if (SpikeHandler* spikes = spikeHandler.get()) spikes->TaskDone();
    else vp::log::error("SecurityMachineHandling: no spike trap, nothing opened");
}

void SecurityMachineHandling::GenerateRandomNumbers() {
    vp::random::Generator generator(vp::random::clockSeed());
    // The list is drawn afresh each time the panel opens, one code a line.
    std::string list;
    for (size_t i = 0; i < random_number.size(); ++i) {
        char digits[8];
        // The padding to four digits matches what EnterDigit gathers: 42 becomes "0042", which is
        // compared as text. Equal draws are not filtered, and a code listed twice works from
        // either line.
        std::snprintf(digits, sizeof digits, "%04d", generator.range(1, 10000));
        random_number[i] = digits;
        if (i > 0) list += '\n';
        list += digits;
    }
    // The bounds are fixed and not taken from the list's size, so they must change with it.
    code_unlock_number = random_number[static_cast<size_t>(generator.range(0, 3))];
    if (vp::Text* t = random_code.get()) t->setText(list);
}

void SecurityMachineHandling::setEnterReady(bool ready) {
    vp::Button* button = enter.get();
    if (!button) return;
    button->interactable = ready;
    vp::Transform& t = button->object()->transform();
    // The picture sits on the button's first child. If the child or the sprite is missing, only
    // the look stays as it was; `interactable` has been set.
    vp::Image* picture = t.childCount() > 0 ? t.child(0)->object()->getComponent<vp::Image>() : nullptr;
    const size_t which = ready ? kReady : kIdle;
    if (picture && which < enter_sprites.size()) picture->sprite = enter_sprites[which];
}

vp::Routine SecurityMachineHandling::waitForDialogueDisable(bool value) {
    // Cash, VideoComplete and the last wrong code leave this mark to the routine. It must be set
    // before showPlayHud closes the panel, or onDisable would arm the steps of a game already
    // over.
    time_stop = true;
    TaskSatatus(value);
    co_await vp::waitSeconds(kCloseDelay);
    minigame::showPlayHud(kWho);
}

VP_REGISTER(SecurityMachineHandling) {
    type.base<vp::Behaviour>()
        .VP_FIELD(total_options)
        .VP_FIELD(time_limit)
        .VP_FIELD(security_unlock_cash)
        .VP_FIELD(code_text)
        .VP_FIELD(random_code)
        .VP_FIELD(timer)
        .VP_FIELD(enter)
        .VP_FIELD(enter_sprites)
        .VP_FIELD(access_status)
        .VP_FIELD(spikeHandler)
        .VP_METHOD(EnterDigit)
        .VP_METHOD(Enter)
        .VP_METHOD(Cash)
        .VP_METHOD(showRewardedVideo)
        .VP_METHOD(GiveReward)
        .VP_METHOD(VideoComplete)
        .VP_METHOD(TaskSatatus)
        .VP_METHOD(over)
        .VP_METHOD(secondsLeft);
}

}  // namespace vorthane
