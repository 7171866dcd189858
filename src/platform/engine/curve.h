// Animation curves: keyed values joined by cubic Hermite segments.
#pragma once

#include <cstddef>
#include <vector>

namespace vp {

// One key: a value at a time, and the slopes arriving at it and leaving it (value per second).
// An infinite tangent makes the segment it touches a step.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;

    bool operator==(const CurveKey&) const = default;
};

class Curve {
public:
    // Sorted by time; equal times keep their order. Call normalise() after filling it directly.
    std::vector<CurveKey> keys;

    // The value at time t: 0 with no keys, the one value with one key, the first (last) key's
    // value before (after) the keys, else the Hermite segment between the keys around t.
    // A segment whose leaving or arriving tangent is infinite holds its first key's value.
    // Where several keys share a time, t at that time takes the last of them.
    float evaluate(float t) const;

    // Inserts a key after any keys of the same time; returns its index.
    size_t addKey(const CurveKey& key);
    size_t addKey(float time, float value, float inTangent = 0, float outTangent = 0);
    // Puts the keys in time order (stable), as after loading them.
    void normalise();

    // The time of the first and the last key; 0 with no keys.
    float startTime() const;
    float endTime() const;

    bool operator==(const Curve&) const = default;

    // v everywhere.
    static Curve constant(float v);
    // A straight line from (t0, v0) to (t1, v1), held outside; a single key when t0 == t1.
    static Curve linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) leaving and arriving flat; a single key when t0 == t1.
    static Curve easeInOut(float t0, float v0, float t1, float v1);
};

}  // namespace vp
