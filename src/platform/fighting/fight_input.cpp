/*
 * Converts between screen-direction bits and facing-relative keypad digits, and searches a
 * fighter's ring of past frames for presses, motions and double taps. The searches go through
 * at(), walking back from the current frame, and a press is a bit set in one frame and clear in
 * the one before.
 */
#include "platform/fighting/fight_input.h"

namespace vp::fighting {

// Opposite directions held together cancel out. Down and left while facing left gives 5 + 1 - 3 =
// 3, down-forward.
int keypadDirection(InputBits bits, int facing) {
    int horizontal = 0;
    if ((bits & input::kRight) && !(bits & input::kLeft)) horizontal = 1;
    if ((bits & input::kLeft) && !(bits & input::kRight)) horizontal = -1;
    horizontal *= facing >= 0 ? 1 : -1;
    int vertical = 0;
    if ((bits & input::kUp) && !(bits & input::kDown)) vertical = 1;
    if ((bits & input::kDown) && !(bits & input::kUp)) vertical = -1;
    return 5 + horizontal + 3 * vertical;
}

InputBits bitsOfKeypad(int digit, int facing) {
    if (digit < 1 || digit > 9 || digit == 5) return 0;
    // Digit 3 gives horizontal 1 and vertical -1; facing left flips the horizontal, so the result
    // is left and down.
    int horizontal = (digit - 1) % 3 - 1;
    int vertical = (digit - 1) / 3 - 1;
    horizontal *= facing >= 0 ? 1 : -1;
    InputBits bits = 0;
    if (horizontal > 0) bits |= input::kRight;
    if (horizontal < 0) bits |= input::kLeft;
    if (vertical > 0) bits |= input::kUp;
    if (vertical < 0) bits |= input::kDown;
    return bits;
}

InputBits InputReader::at(int back) const {
    if (back < 0 || back >= kHistoryFrames || now_ - back < 0) return 0;
    // The mask equals a modulo only because kHistoryFrames is a power of two.
    return history_[(now_ - back) & (kHistoryFrames - 1)];
}

int32_t InputReader::pressFrame(InputBits mask, int window, int32_t after) const {
    // Stops one frame short of the memory, since the oldest frame has no remembered predecessor to
    // compare with.
    for (int back = 0; back < window && back < kHistoryFrames - 1; ++back) {
        const int32_t frame = now_ - back;
        if (frame <= after) break;
        if ((at(back) & ~at(back + 1) & mask) != 0) return frame;
    }
    return -1;
}

InputBits InputReader::pressedWithin(InputBits mask, int window, int32_t after) const {
    InputBits pressed = 0;
    for (int back = 0; back < window && back < kHistoryFrames - 1; ++back) {
        if (now_ - back <= after) break;
        pressed |= at(back) & ~at(back + 1) & mask;
    }
    return pressed;
}

bool InputReader::motionEntered(std::string_view motion, int window) const {
    if (motion.empty()) return true;
    // Walk back from this frame, matching the motion's digits last to first.
    int index = static_cast<int>(motion.size()) - 1;
    // Frames that don't match are skipped, so neutral or stray directions between digits are
    // tolerated, and the last digit may lie before this frame. Each frame settles at most one
    // digit.
    for (int back = 0; back < window && back < kHistoryFrames; ++back) {
        if (keypadDirection(at(back), facing_) == motion[index] - '0') {
            if (--index < 0) return true;
        }
    }
    return false;
}

bool InputReader::doubleTapped(int digit, int window) const {
    auto holds = [&](int back) { return keypadDirection(at(back), facing_) == digit; };
    // Forward, neutral, forward on three successive frames passes: held now, released one back,
    // held again two back.
    if (!holds(0) || holds(1)) return false;  // the second tap starts on this frame
    int back = 1;
    while (back < window && !holds(back)) ++back;  // the release between the taps
    return back > 1 && back < window && holds(back);
}

}  // namespace vp::fighting
