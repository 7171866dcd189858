// Mapping of the SDL2 device side onto the input model: scancodes to keys, controller buttons
// and sticks, and window coordinates (top-left origin, logical pixels) to screen pixels
// (bottom-left origin, drawable pixels). No SDL types, so it is usable without a display.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/math.h"
#include "platform/input/keys.h"

namespace vp::window {

// The key at SDL scancode `scancode` (the physical position, so WASD stays WASD on any layout);
// nullopt for keys the game has no name for.
std::optional<Key> keyFromScancode(int scancode);
// The controller button `sdlButton` (SDL_GameControllerButton) as JoystickButtonN, in the pad
// layout the key aliases name (A, B, X, Y, bumpers, select, start, stick clicks, guide, d-pad).
std::optional<Key> keyFromControllerButton(int sdlButton);
// A raw SDL stick value (-32768..32767, +Y down) as an axis value -1..1 with a dead zone;
// `flip` turns SDL's down into the input model's up.
float stickValue(int16_t raw, bool flip);
// A window point (top-left origin, window units) in screen pixels (bottom-left origin) for a
// window of `windowSize` units drawn into `drawableSize` pixels.
Vec2 windowToScreen(Vec2 point, Vec2 windowSize, Vec2 drawableSize);
// A touch point (0..1 of the window, top-left origin) in screen pixels.
Vec2 touchToScreen(Vec2 normalised, Vec2 drawableSize);

}  // namespace vp::window
