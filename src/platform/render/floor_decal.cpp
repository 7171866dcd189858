/*
 * Tracks the live decals in a shared list and builds each one's shape as world-space triangles.
 * appendTriangles() flattens the object's forward direction onto the floor, then sweeps the
 * opening from left to right in equal steps, giving one triangle per step for a full sector or two
 * for a band.
 */
#include "platform/render/floor_decal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vp {

FloorDecal::~FloorDecal() { liveListOf<FloorDecal>().leave(liveSlot_); }

void FloorDecal::liveChanged(bool nowLive) { liveListOf<FloorDecal>().set(this, liveSlot_, nowLive); }

LiveList<FloorDecal>::Walk FloorDecal::liveDecals() { return liveListOf<FloorDecal>().walk(); }

bool FloorDecal::isVisible() const {
    return live() && radius > 0.0f && radius > innerRadius && angle > 0.0f && color.a > 0.0f;
}

void FloorDecal::appendTriangles(std::vector<Vec3>& out) const {
    // Negated comparisons turn NaN sizes away too. Colour and liveness are left to isVisible().
    if (!(radius > 0.0f) || !(radius > innerRadius) || !(angle > 0.0f)) return;
    const Vec3 centre = transform().position() + Vec3(0.0f, lift, 0.0f);
    // The heading on the floor: the forward direction without its climb; straight up or down
    // (nothing to go by) faces world +Z.
    Vec3 forward = transform().forward();
    forward.y = 0.0f;
    const float len = glm::length(forward);
    forward = len > 1e-5f ? forward / len : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right{forward.z, 0.0f, -forward.x};
    const float opening = std::min(angle, 360.0f) * std::numbers::pi_v<float> / 180.0f;
    // The default 60 degrees of 32 segments is 5.33, rounded up to 6 steps of 10 degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::max(segments, 3) * opening / (2.0f * std::numbers::pi_v<float>))));
    const float inner = std::max(0.0f, innerRadius);
    auto edge = [&](int i, float r) {
        // Angles run from minus half the opening to plus half, so step 0 lies on the left.
        const float a = -opening * 0.5f + opening * static_cast<float>(i) / static_cast<float>(steps);
        return centre + (forward * std::cos(a) + right * std::sin(a)) * r;
    };
    for (int i = 0; i < steps; ++i) {
        const Vec3 a = edge(i, radius), b = edge(i + 1, radius);
        if (inner <= 0.0f) {
            out.insert(out.end(), {centre, a, b});
            continue;
        }
        const Vec3 c = edge(i, inner), d = edge(i + 1, inner);
        // Both halves share the diagonal c-b and keep the winding of the fan triangle above.
        out.insert(out.end(), {c, a, b, c, b, d});
    }
}

VP_REGISTER(FloorDecal) {
    type.base<Component>()
        .VP_FIELD(radius)
        .VP_FIELD(innerRadius)
        .VP_FIELD(angle)
        .VP_FIELD(color)
        .VP_FIELD(lift)
        .VP_FIELD(segments);
}

}  // namespace vp
