// MathUtilitiesNC: the easing functions the push, flicker and shake routines use.
#pragma once

#include <algorithm>
#include <cmath>

namespace vorthane {

class MathUtilitiesNC {
public:
    static constexpr float kPi = 3.1415927f;
    // Eases out: start + (end - start) * clamp01(sin(value * pi / 2)).
    static float Sinerp(float start, float end, float value) {
        return start + (end - start) * std::clamp(std::sin(value * kPi * 0.5f), 0.0f, 1.0f);
    }
    // Eases in: start + (end - start) * clamp01(1 - cos(value * pi / 2)).
    static float Coserp(float start, float end, float value) {
        return start + (end - start) * std::clamp(1.0f - std::cos(value * kPi * 0.5f), 0.0f, 1.0f);
    }
    // Smooth step: start + (end - start) * clamp01(value^2 * (3 - 2 value)).
    static float CoSinLerp(float start, float end, float value) {
        return start + (end - start) * std::clamp(value * value * (3.0f - 2.0f * value), 0.0f, 1.0f);
    }
};

}  // namespace vorthane
