/*
 * Evaluates keyed curves with cubic Hermite interpolation and builds simple ones. Evaluation finds
 * its segment by binary search, so it depends on the keys being in time order. addKey keeps that
 * order, while keys written straight into the vector need normalise() before the first evaluate or
 * addKey.
 */
#include "platform/engine/curve.h"

#include <algorithm>
#include <cmath>

namespace vp {
namespace {

bool earlier(float t, const CurveKey& key) { return t < key.time; }

}  // namespace

float Curve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // The first key later than t: the segment is [next - 1, next), so its length is never 0,
    // even where keys share a time.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, earlier);
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const CurveKey& k0 = *(next - 1);
    const CurveKey& k1 = *next;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    // s is the position within the segment, from 0 at k0 to just under 1 at k1. For linear(0, 0,
    // 2, 10) at t = 0.5, dt is 2, s is 0.25 and the weighted sum comes to 2.5.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per second, so dt scales them to the segment's unit length.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

size_t Curve::addKey(const CurveKey& key) {
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time, earlier);
    const auto inserted = keys.insert(at, key);
    return static_cast<size_t>(inserted - keys.begin());
}

size_t Curve::addKey(float time, float value, float inTangent, float outTangent) {
    return addKey(CurveKey{time, value, inTangent, outTangent});
}

void Curve::normalise() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::startTime() const { return keys.empty() ? 0.0f : keys.front().time; }
float Curve::endTime() const { return keys.empty() ? 0.0f : keys.back().time; }

Curve Curve::constant(float v) {
    Curve c;
    c.keys.push_back({0, v, 0, 0});
    return c;
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    Curve c;
    // Equal times would divide by zero in the slope below.
    if (t0 == t1) {
        c.keys.push_back({t0, v0, 0, 0});
        return c;
    }
    const float slope = (v1 - v0) / (t1 - t0);
    c.addKey(t0, v0, slope, slope);
    c.addKey(t1, v1, slope, slope);
    return c;
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    Curve c;
    if (t0 == t1) {
        c.keys.push_back({t0, v0, 0, 0});
        return c;
    }
    // The default tangents of 0 make both ends flat.
    c.addKey(t0, v0);
    c.addKey(t1, v1);
    return c;
}

}  // namespace vp
