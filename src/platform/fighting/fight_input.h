// What a fighter's controls give the battle each frame: one bit per direction and button, the
// per-fighter history of the last frames, and the reading of that history as the genre reads it
// (buttons pressed within a few frames still count, motions such as down, down-forward, forward).
#pragma once

#include <cstdint>
#include <string_view>

namespace vp::fighting {

// One frame of one fighter's controls; directions are screen directions, not facing ones.
using InputBits = uint16_t;
namespace input {
inline constexpr InputBits kUp = 1 << 0;
inline constexpr InputBits kDown = 1 << 1;
inline constexpr InputBits kLeft = 1 << 2;
inline constexpr InputBits kRight = 1 << 3;
inline constexpr InputBits kLightPunch = 1 << 4;
inline constexpr InputBits kHeavyPunch = 1 << 5;
inline constexpr InputBits kLightKick = 1 << 6;
inline constexpr InputBits kHeavyKick = 1 << 7;
inline constexpr InputBits kSpecial = 1 << 8;  // the one-button special of the touch controls
inline constexpr InputBits kSuper = 1 << 9;    // the one-button super of the touch controls
inline constexpr InputBits kDirections = kUp | kDown | kLeft | kRight;
inline constexpr InputBits kButtons = kLightPunch | kHeavyPunch | kLightKick | kHeavyKick | kSpecial | kSuper;
inline constexpr InputBits kPunches = kLightPunch | kHeavyPunch;
inline constexpr InputBits kKicks = kLightKick | kHeavyKick;
}  // namespace input

// Frames of controls each fighter remembers (a power of two).
inline constexpr int kHistoryFrames = 32;

// The direction of `bits` as a keypad digit seen by a fighter facing `facing` (+1 right, -1
// left): 6 forward, 4 back, 2 down, 8 up, 5 neutral, 3 down-forward and so on.
int keypadDirection(InputBits bits, int facing);
// The screen-direction bits of a keypad digit for a fighter facing `facing`; 0 for 5 or a bad digit.
InputBits bitsOfKeypad(int digit, int facing);

// Reads a fighter's remembered controls; `history[f % kHistoryFrames]` holds frame f's bits.
class InputReader {
public:
    // A reader of `history` at frame `now` for a fighter facing `facing`.
    InputReader(const InputBits* history, int32_t now, int facing) : history_(history), now_(now), facing_(facing) {}

    // The bits of frame `now - back` (0 before frame 0 or beyond the memory).
    InputBits at(int back) const;
    // The buttons of `mask` that went down in the last `window` frames (this one included) at a
    // frame later than `after`.
    InputBits pressedWithin(InputBits mask, int window, int32_t after) const;
    // The frame of the latest press of any button in `mask` within `window` frames, after `after`;
    // -1 when none.
    int32_t pressFrame(InputBits mask, int window, int32_t after) const;
    // Whether every button of `mask` went down in the last `window` frames after `after` and all
    // are held now (two-button commands such as the throw).
    bool chordPressed(InputBits mask, int window, int32_t after) const {
        return (at(0) & mask) == mask && pressedWithin(mask, window, after) == mask;
    }
    // Whether `motion` (keypad digits in order, "236") was entered, in order, within the last
    // `window` frames.
    bool motionEntered(std::string_view motion, int window) const;
    // Whether the forward (`digit` 6) or back (4) direction was tapped twice, released between,
    // with the second tap on this frame and the first within `window` frames.
    bool doubleTapped(int digit, int window) const;

private:
    const InputBits* history_;
    int32_t now_;
    int facing_;
};

}  // namespace vp::fighting
