// Keys: keyboard keys, mouse buttons and controller buttons, and their names.
//
// Controller buttons are keys too (JoystickButton0..19). Names are what scene files, key
// bindings and the driver's `key down NAME` use; lookup ignores case and spaces, so "LeftArrow",
// "leftarrow", "left arrow" and "a" all work, and a few friendly aliases ("Enter", "Up",
// "ButtonA", "Start" ...) name the same keys as their canonical names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one list of keys; the enum and the name table are both generated from it.
#define VP_INPUT_KEYS(VP_KEY_)                                                                    \
    VP_KEY_(None) VP_KEY_(A) VP_KEY_(B) VP_KEY_(C) VP_KEY_(D) VP_KEY_(E) VP_KEY_(F) VP_KEY_(G)    \
    VP_KEY_(H) VP_KEY_(I) VP_KEY_(J) VP_KEY_(K) VP_KEY_(L) VP_KEY_(M) VP_KEY_(N) VP_KEY_(O)       \
    VP_KEY_(P) VP_KEY_(Q) VP_KEY_(R) VP_KEY_(S) VP_KEY_(T) VP_KEY_(U) VP_KEY_(V) VP_KEY_(W)       \
    VP_KEY_(X) VP_KEY_(Y) VP_KEY_(Z) VP_KEY_(Alpha0) VP_KEY_(Alpha1) VP_KEY_(Alpha2)              \
    VP_KEY_(Alpha3) VP_KEY_(Alpha4) VP_KEY_(Alpha5) VP_KEY_(Alpha6) VP_KEY_(Alpha7)               \
    VP_KEY_(Alpha8) VP_KEY_(Alpha9) VP_KEY_(Space) VP_KEY_(Return) VP_KEY_(Escape)                \
    VP_KEY_(Tab) VP_KEY_(Backspace) VP_KEY_(Delete) VP_KEY_(Insert) VP_KEY_(Home) VP_KEY_(End)    \
    VP_KEY_(PageUp) VP_KEY_(PageDown) VP_KEY_(UpArrow) VP_KEY_(DownArrow) VP_KEY_(LeftArrow)      \
    VP_KEY_(RightArrow) VP_KEY_(LeftShift) VP_KEY_(RightShift) VP_KEY_(LeftControl)               \
    VP_KEY_(RightControl) VP_KEY_(LeftAlt) VP_KEY_(RightAlt) VP_KEY_(LeftCommand)                 \
    VP_KEY_(RightCommand) VP_KEY_(CapsLock) VP_KEY_(Numlock) VP_KEY_(ScrollLock)                  \
    VP_KEY_(Print) VP_KEY_(Pause) VP_KEY_(Menu) VP_KEY_(Minus) VP_KEY_(Equals)                    \
    VP_KEY_(LeftBracket) VP_KEY_(RightBracket) VP_KEY_(Backslash) VP_KEY_(Semicolon)              \
    VP_KEY_(Quote) VP_KEY_(BackQuote) VP_KEY_(Comma) VP_KEY_(Period) VP_KEY_(Slash)               \
    VP_KEY_(Keypad0) VP_KEY_(Keypad1) VP_KEY_(Keypad2) VP_KEY_(Keypad3) VP_KEY_(Keypad4)          \
    VP_KEY_(Keypad5) VP_KEY_(Keypad6) VP_KEY_(Keypad7) VP_KEY_(Keypad8) VP_KEY_(Keypad9)          \
    VP_KEY_(KeypadPeriod) VP_KEY_(KeypadDivide) VP_KEY_(KeypadMultiply) VP_KEY_(KeypadMinus)      \
    VP_KEY_(KeypadPlus) VP_KEY_(KeypadEnter) VP_KEY_(KeypadEquals) VP_KEY_(F1) VP_KEY_(F2)        \
    VP_KEY_(F3) VP_KEY_(F4) VP_KEY_(F5) VP_KEY_(F6) VP_KEY_(F7) VP_KEY_(F8) VP_KEY_(F9)           \
    VP_KEY_(F10) VP_KEY_(F11) VP_KEY_(F12) VP_KEY_(Mouse0) VP_KEY_(Mouse1) VP_KEY_(Mouse2)        \
    VP_KEY_(Mouse3) VP_KEY_(Mouse4) VP_KEY_(JoystickButton0) VP_KEY_(JoystickButton1)             \
    VP_KEY_(JoystickButton2) VP_KEY_(JoystickButton3) VP_KEY_(JoystickButton4)                    \
    VP_KEY_(JoystickButton5) VP_KEY_(JoystickButton6) VP_KEY_(JoystickButton7)                    \
    VP_KEY_(JoystickButton8) VP_KEY_(JoystickButton9) VP_KEY_(JoystickButton10)                   \
    VP_KEY_(JoystickButton11) VP_KEY_(JoystickButton12) VP_KEY_(JoystickButton13)                 \
    VP_KEY_(JoystickButton14) VP_KEY_(JoystickButton15) VP_KEY_(JoystickButton16)                 \
    VP_KEY_(JoystickButton17) VP_KEY_(JoystickButton18) VP_KEY_(JoystickButton19)

namespace vp {

// A keyboard key, mouse button or controller button; None is "no key" and is never held.
enum class Key : std::uint16_t {
#define VP_INPUT_KEY_ENUMERATOR(name) name,
    VP_INPUT_KEYS(VP_INPUT_KEY_ENUMERATOR)
#undef VP_INPUT_KEY_ENUMERATOR
};

// How many keys there are, None included; every Key's value is below it.
inline constexpr int kKeyCount = 0
#define VP_INPUT_KEY_COUNT(name) +1
    VP_INPUT_KEYS(VP_INPUT_KEY_COUNT)
#undef VP_INPUT_KEY_COUNT
    ;

// Mouse buttons are the keys Mouse0 (left, also the first touch), Mouse1 (right), Mouse2
// (middle), Mouse3, Mouse4.
inline constexpr int kMouseButtonCount = 5;
// Controller buttons are the keys JoystickButton0..JoystickButton19.
inline constexpr int kJoystickButtonCount = 20;

// The key named `name` (canonical name or alias, any case, spaces ignored); nullopt if none.
std::optional<Key> keyFromName(std::string_view name);
// The canonical name of `key` ("LeftArrow", "JoystickButton0"); "None" for a value out of range.
std::string_view keyName(Key key);
// Mouse button `index` (0..4) as a key; nullopt out of range.
std::optional<Key> mouseButtonKey(int index);
// Controller button `index` (0..19) as a key; nullopt out of range.
std::optional<Key> joystickButtonKey(int index);

}  // namespace vp
