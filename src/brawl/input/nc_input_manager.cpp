/*
 * Turns device state into the shared action and direction events. update polls the keyboard or the
 * joypad according to inputType, while the touch screen calls its two handlers directly, so
 * nothing is polled for it. All three sources end in the same events and in defendKeyDown, so
 * listeners need not know the device. Direction is sent on each poll, even as zero, which tells
 * listeners that movement has stopped.
 */
#include "brawl/input/nc_input_manager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

// The key a binding names; None (never held) for a name no key has, reported once per name.
vp::Key bindingKey(const NCInputControl& c) {
    // An unknown name falls through to None, so a bad binding stays inert; the static list keeps
    // the error from being logged again on every frame.
    if (auto k = vp::keyFromName(c.key)) return *k;
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), c.key) == reported.end()) {
        reported.push_back(c.key);
        vp::log::error("NCInputManager: no key named \"" + c.key + "\" for " + c.Action);
    }
    return vp::Key::None;
}

vp::Vec2 normalisedOrZero(vp::Vec2 v) {
    const float len = glm::length(v);
    // The threshold avoids dividing by zero for a stick at rest. Above it only the direction
    // survives: (0.3, 0.4) becomes (0.6, 0.8).
    return len > 0.00001f ? v / len : vp::Vec2(0, 0);
}

}  // namespace

void NCInputManager::DirectionEvent(vp::Vec2 dir, bool doubleTapActive) {
    if (onDirectionInputEvent.hasListeners()) onDirectionInputEvent.raise(dir, doubleTapActive);
}

void NCInputManager::OnTouchScreenInputEvent(std::string action, NCBUTTONSTATE buttonState) {
    if (onInputEvent.hasListeners()) onInputEvent.raise(action, buttonState);
    // Set after the event and regardless of listeners, so a listener to the press still sees the
    // old value. Any state other than PRESS clears it.
    if (action == "Defend") defendKeyDown = buttonState == NCBUTTONSTATE::PRESS;
}

void NCInputManager::OnTouchScreenJoystickEvent(vp::Vec2 joystickDir) {
    DirectionEvent(normalisedOrZero(joystickDir), false);
}

// Every call records the action and time, so call it exactly once per press. With a window of 0.3,
// Left at 2.0 and again at 2.2 is a double tap; Left, Up, Left is not, because Up replaced the
// remembered action.
bool NCInputManager::DetectDoubleTap(const std::string& action) {
    const float now = static_cast<float>(vp::engine().time().time);
    const bool result = now - lastInputTime_ < doubleTapSpeed && lastInputAction_ == action;
    lastInputAction_ = action;
    lastInputTime_ = now;
    return result;
}

void NCInputManager::start() {
    // Overrides whatever source the scene had set, after which update polls nothing.
    if (!keepSceneSource) inputType = NCINPUTTYPE::TOUCHSCREEN;
}

void NCInputManager::update() {
    if (inputType == NCINPUTTYPE::KEYBOARD) pollKeyboard();
    else if (inputType == NCINPUTTYPE::JOYPAD) pollJoypad();
}

void NCInputManager::pollKeyboard() {
    const vp::Input& in = vp::input();
    vp::Vec2 dir(0, 0);
    bool doubleTap = false;
    for (const NCInputControl& c : keyBoardControls) {
        // Tested for each binding because a listener may unsubscribe while an event is being
        // raised. Returning here also skips the direction event for this frame.
        if (!onInputEvent.hasListeners()) return;
        const vp::Key key = bindingKey(c);
        if (in.getKeyDown(key)) {
            // True only in the frame of the second press; a key that stays held reports its
            // direction without the flag.
            doubleTap = DetectDoubleTap(c.Action);
            onInputEvent.raise(c.Action, NCBUTTONSTATE::PRESS);
        }
        if (in.getKeyUp(key)) onInputEvent.raise(c.Action, NCBUTTONSTATE::RELEASE);
        if (in.getKey(key)) {
            // Each axis is assigned, not summed, so with Left and Right both held the one later in
            // the list wins. Diagonals stay unnormalised, such as (-1, 1), unlike those of the
            // sticks.
            if (c.Action == "Left") dir.x = -1;
            else if (c.Action == "Right") dir.x = 1;
            else if (c.Action == "Up") dir.y = 1;
            else if (c.Action == "Down") dir.y = -1;
        }
        // On the key's edges only, so that a held on-screen defend button is not overruled.
        if (c.Action == "Defend" && (in.getKeyDown(key) || in.getKeyUp(key))) defendKeyDown = in.getKey(key);
    }
    DirectionEvent(dir, doubleTap);
}

void NCInputManager::pollJoypad() {
    if (!onInputEvent.hasListeners()) return;
    const vp::Input& in = vp::input();
    for (const NCInputControl& c : joypadControls) {
        const vp::Key key = bindingKey(c);
        // Joypad buttons raise PRESS only; their release matters here just for defendKeyDown.
        if (in.getKeyDown(key)) onInputEvent.raise(c.Action, NCBUTTONSTATE::PRESS);
        if (c.Action == "Defend" && (in.getKeyDown(key) || in.getKeyUp(key))) defendKeyDown = in.getKey(key);
    }
    const vp::Vec2 dir(in.getAxis("Joypad Left-Right"), in.getAxis("Joypad Up-Down"));
    // Normalised like the on-screen stick, so a slight tilt gives the same full-length direction
    // as a complete one.
    DirectionEvent(normalisedOrZero(dir), false);
}

VP_REGISTER(NCINPUTTYPE) { type.VP_ENUM(KEYBOARD).VP_ENUM(JOYPAD).VP_ENUM(TOUCHSCREEN); }
VP_REGISTER(NCBUTTONSTATE) { type.VP_ENUM(PRESS).VP_ENUM(RELEASE).VP_ENUM(HOLD); }
VP_REGISTER(DIRECTIONNC) { type.VP_ENUM(Right).VP_ENUM(Left).VP_ENUM(Up).VP_ENUM(Down); }
VP_REGISTER(NCInputControl) { type.VP_FIELD(Action).VP_FIELD(inputType).VP_FIELD(key); }

VP_REGISTER(NCInputManager) {
    type.base<vp::Behaviour>()
        .VP_FIELD(inputType)
        .VP_FIELD(keyBoardControls)
        .VP_FIELD(joypadControls)
        .VP_FIELD(doubleTapSpeed)
        .VP_FIELD(keepSceneSource)
        .VP_STATIC(defendKeyDown)
        .VP_STATIC_METHOD(DirectionEvent)
        .VP_METHOD(OnTouchScreenInputEvent)
        .VP_METHOD(OnTouchScreenJoystickEvent);
}

}  // namespace vorthane
