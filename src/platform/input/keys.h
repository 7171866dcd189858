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
#define VP_INPUT_KEYS(X)                                                                        \
    X(None)                                                                                     \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                            \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                            \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4)                                           \
    X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)                                           \
    X(Space) X(Return) X(Escape) X(Tab) X(Backspace) X(Delete) X(Insert)                        \
    X(Home) X(End) X(PageUp) X(PageDown)                                                        \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                          \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)            \
    X(LeftCommand) X(RightCommand) X(CapsLock) X(Numlock) X(ScrollLock)                         \
    X(Print) X(Pause) X(Menu)                                                                   \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote)        \
    X(BackQuote) X(Comma) X(Period) X(Slash)                                                    \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4)                                      \
    X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8) X(Keypad9)                                      \
    X(KeypadPeriod) X(KeypadDivide) X(KeypadMultiply) X(KeypadMinus) X(KeypadPlus)              \
    X(KeypadEnter) X(KeypadEquals)                                                              \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                  \
    X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) X(Mouse4)                                           \
    X(JoystickButton0) X(JoystickButton1) X(JoystickButton2) X(JoystickButton3)                 \
    X(JoystickButton4) X(JoystickButton5) X(JoystickButton6) X(JoystickButton7)                 \
    X(JoystickButton8) X(JoystickButton9) X(JoystickButton10) X(JoystickButton11)               \
    X(JoystickButton12) X(JoystickButton13) X(JoystickButton14) X(JoystickButton15)             \
    X(JoystickButton16) X(JoystickButton17) X(JoystickButton18) X(JoystickButton19)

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
