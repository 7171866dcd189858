// NCInputManager: turns keys, joypad buttons and axes, and the on-screen buttons into the two
// program-wide events the fighters listen to: an action with a button state, and a direction
// with a double-tap flag.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace vorthane {

// Which device the manager reads.
enum class NCINPUTTYPE { KEYBOARD = 0, JOYPAD = 5, TOUCHSCREEN = 10 };
// What happened to an action's button. HOLD is never raised.
enum class NCBUTTONSTATE { PRESS = 0, RELEASE = 5, HOLD = 10 };
// A side, used as a sign: Right is -1 (towards world -X), Left is 1.
enum class DIRECTIONNC { Right = -1, Left = 1, Up = 2, Down = -2 };

// The sign of a direction (Right -1, Left 1; 0 for none).
inline float directionSign(DIRECTIONNC d) { return static_cast<float>(static_cast<int>(d)); }

// One binding: a key (its platform name) that raises an action.
struct NCInputControl {
    std::string Action;                              // the action raised
    NCINPUTTYPE inputType = NCINPUTTYPE::KEYBOARD;   // informational; the list decides
    std::string key;                                 // the key's name ("J", "JoystickButton0" ...)
};

class NCInputManager : public vp::Behaviour {
public:
    NCINPUTTYPE inputType = NCINPUTTYPE::KEYBOARD;   // the source read; TOUCHSCREEN from the start
    std::vector<NCInputControl> keyBoardControls;    // keyboard bindings
    std::vector<NCInputControl> joypadControls;      // joypad bindings
    float doubleTapSpeed = 0.3f;                     // double-tap window, seconds of game time
    bool keepSceneSource = false;                    // keep the scene's source at start (desktop play:
                                                     // keys and pad besides the on-screen buttons)

    // (dir, doubleTapActive): every listener of the program.
    static inline vp::Event<vp::Vec2, bool> onDirectionInputEvent;
    // (action, buttonState): every listener of the program.
    static inline vp::Event<std::string, NCBUTTONSTATE> onInputEvent;
    // Whether the defend action is held now.
    static inline bool defendKeyDown = false;

    // Raises onDirectionInputEvent when anyone listens.
    static void DirectionEvent(vp::Vec2 dir, bool doubleTapActive);
    // An on-screen button's action: raised when anyone listens; "Defend" sets defendKeyDown.
    void OnTouchScreenInputEvent(std::string action, NCBUTTONSTATE buttonState);
    // A direction from an on-screen stick, normalised, without double tap.
    void OnTouchScreenJoystickEvent(vp::Vec2 joystickDir);
    // Whether `action` pressed now follows the same action within doubleTapSpeed.
    bool DetectDoubleTap(const std::string& action);
    // Selects the touch-screen source (unless keepSceneSource).
    void start() override;
    // Polls the keyboard or the joypad (the touch screen pushes its own events).
    void update() override;

private:
    void pollKeyboard();
    void pollJoypad();
    float lastInputTime_ = 0;
    std::string lastInputAction_;
};

}  // namespace vorthane
