/*
 * Holds the tables and arithmetic that turn SDL key codes, controller buttons, stick readings and
 * positions into the input model's terms. The functions keep no state between calls apart from one
 * lookup table built on first use, so they can be called in any order. Codes without an entry give
 * nullopt, which callers have to check before using the key.
 */
#include "platform/window/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace vp::window {
namespace {


// One row per scancode. Several scancodes may share a key, as Application and Menu do, or Escape
// and Android's back button, but a scancode listed twice would keep only its first row, because
// the lookup table is filled with emplace. A key missing here is reported as nullopt by
// keyFromScancode.
constexpr std::pair<SDL_Scancode, Key> kScancodes[] = {
    {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E}, {SDL_SCANCODE_F, Key::F}, {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K}, {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y}, {SDL_SCANCODE_Z, Key::Z},
    // SDL numbers the top row 1..9 then 0.
    {SDL_SCANCODE_1, Key::Alpha1}, {SDL_SCANCODE_2, Key::Alpha2}, {SDL_SCANCODE_3, Key::Alpha3},
    {SDL_SCANCODE_4, Key::Alpha4}, {SDL_SCANCODE_5, Key::Alpha5}, {SDL_SCANCODE_6, Key::Alpha6},
    {SDL_SCANCODE_7, Key::Alpha7}, {SDL_SCANCODE_8, Key::Alpha8}, {SDL_SCANCODE_9, Key::Alpha9},
    {SDL_SCANCODE_0, Key::Alpha0},
    {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_HOME, Key::Home}, {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_UP, Key::UpArrow}, {SDL_SCANCODE_DOWN, Key::DownArrow}, {SDL_SCANCODE_LEFT, Key::LeftArrow},
    {SDL_SCANCODE_RIGHT, Key::RightArrow},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftControl}, {SDL_SCANCODE_RCTRL, Key::RightControl},
    {SDL_SCANCODE_LALT, Key::LeftAlt}, {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_LGUI, Key::LeftCommand}, {SDL_SCANCODE_RGUI, Key::RightCommand},
    {SDL_SCANCODE_CAPSLOCK, Key::CapsLock}, {SDL_SCANCODE_NUMLOCKCLEAR, Key::Numlock},
    {SDL_SCANCODE_SCROLLLOCK, Key::ScrollLock}, {SDL_SCANCODE_PRINTSCREEN, Key::Print},
    {SDL_SCANCODE_PAUSE, Key::Pause}, {SDL_SCANCODE_APPLICATION, Key::Menu}, {SDL_SCANCODE_MENU, Key::Menu},
    {SDL_SCANCODE_MINUS, Key::Minus}, {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote}, {SDL_SCANCODE_GRAVE, Key::BackQuote},
    {SDL_SCANCODE_COMMA, Key::Comma}, {SDL_SCANCODE_PERIOD, Key::Period}, {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_KP_1, Key::Keypad1}, {SDL_SCANCODE_KP_2, Key::Keypad2}, {SDL_SCANCODE_KP_3, Key::Keypad3},
    {SDL_SCANCODE_KP_4, Key::Keypad4}, {SDL_SCANCODE_KP_5, Key::Keypad5}, {SDL_SCANCODE_KP_6, Key::Keypad6},
    {SDL_SCANCODE_KP_7, Key::Keypad7}, {SDL_SCANCODE_KP_8, Key::Keypad8}, {SDL_SCANCODE_KP_9, Key::Keypad9},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod}, {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply}, {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus}, {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDL_SCANCODE_KP_EQUALS, Key::KeypadEquals},
    {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2}, {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_F12, Key::F12},
    // Android's back button arrives as AC Back; the game treats it as Escape.
    {SDL_SCANCODE_AC_BACK, Key::Escape},
};

// SDL_GameControllerButton order -> JoystickButtonN (A, B, X, Y, LB, RB, select, start, stick
// clicks as the key aliases name them; guide and the d-pad after them).
constexpr std::pair<SDL_GameControllerButton, int> kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 0},          {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 2},          {SDL_CONTROLLER_BUTTON_Y, 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_BACK, 6},       {SDL_CONTROLLER_BUTTON_START, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
    {SDL_CONTROLLER_BUTTON_GUIDE, 10},     {SDL_CONTROLLER_BUTTON_DPAD_UP, 11},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 12}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 13},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 14},
};

// Stick values under this fraction of full travel read as 0 (worn sticks rest off-centre).
constexpr float kDeadZone = 0.2f;

}  // namespace

std::optional<Key> keyFromScancode(int scancode) {
    // Built once, on the first call, from kScancodes; later calls only do a hash lookup. The
    // initialisation of a function-local static is thread-safe in C++11 and later.
    static const std::unordered_map<int, Key> table = [] {
        std::unordered_map<int, Key> t;
        for (const auto& [code, key] : kScancodes) t.emplace(static_cast<int>(code), key);
        return t;
    }();
    auto it = table.find(scancode);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<Key> keyFromControllerButton(int sdlButton) {
    // A linear scan is enough for this short table. The number found is an index for
    // joystickButtonKey, not SDL's own button value, which follows a different order: SDL puts
    // guide between back and start, while here it is 10.
    for (const auto& [button, index] : kControllerButtons)
        if (static_cast<int>(button) == sdlButton) return joystickButtonKey(index);
    return std::nullopt;
}

float stickValue(int16_t raw, bool flip) {
    // The negative end reaches one step further than the positive, so -32768 / 32767 falls just
    // below -1 and the clamp brings it back into range.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (flip) v = -v;
    // The dead zone works on the magnitude, so both directions are treated alike, and the sign is
    // put back at the end.
    float magnitude = std::abs(v);
    if (magnitude < kDeadZone) return 0.0f;
    // Rescale so the value leaves the dead zone at 0 and still reaches 1 at full travel.
    float scaled = (magnitude - kDeadZone) / (1.0f - kDeadZone);
    return v < 0 ? -scaled : scaled;
}

Vec2 windowToScreen(Vec2 point, Vec2 windowSize, Vec2 drawableSize) {
    // A window without width or height would divide by zero below, so each point maps to the
    // origin instead.
    if (windowSize.x <= 0 || windowSize.y <= 0) return {0.0f, 0.0f};
    Vec2 scale{drawableSize.x / windowSize.x, drawableSize.y / windowSize.y};
    // The flip from top-left to bottom-left origin is done in window units, before scaling. In a
    // 1280x720 window drawn at 2560x1440 the scale is 2, so the point (320, 180) becomes (640,
    // (720 - 180) * 2) = (640, 1080).
    return {point.x * scale.x, (windowSize.y - point.y) * scale.y};
}

Vec2 touchToScreen(Vec2 normalised, Vec2 drawableSize) {
    // Touches are already fractions of the window, so only the drawable size is needed. (0.25,
    // 0.25) at 2560x1440 gives (640, 1080), the same pixel windowToScreen finds for that spot, so
    // mouse and touch agree. Values are not clamped: a fraction outside 0..1 lands off the screen.
    return {normalised.x * drawableSize.x, (1.0f - normalised.y) * drawableSize.y};
}

}  // namespace vp::window
