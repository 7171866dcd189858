#include "platform/window/world_matrices.h"

#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace vp::window {

void WorldMatrices::clear() {
    used_ = 0;
    if (++stamp_ == 0) {  // wrapped: clear the stamps for real
        for (Slot& s : slots_) s.stamp = 0;
        stamp_ = 1;
    }
}

WorldMatrices::Slot* WorldMatrices::find(const Transform* t) {
    // Open addressing with linear probing; the table is a power of two, at most half full.
    const size_t mask = slots_.size() - 1;
    for (size_t i = std::hash<const Transform*>{}(t) * 0x9E3779B97F4A7C15ull >> 20 & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.stamp != stamp_) {
            s.key = t;
            s.stamp = stamp_;
            s.matrix = Mat4(1.0f);
            ++used_;
            return &s;
        }
        if (s.key == t) return &s;
    }
}

void WorldMatrices::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    const uint32_t live = stamp_;
    used_ = 0;
    for (const Slot& s : old)
        if (s.stamp == live) *find(s.key) = s;
}

const Mat4& WorldMatrices::of(const Transform& t) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const size_t before = used_;
    Slot* slot = find(&t);
    if (used_ == before) return slot->matrix;  // already worked out this frame
    const Mat4 local = t.localMatrix();
    if (!t.parent()) {
        slot->matrix = local;
        return slot->matrix;
    }
    // The parent's may grow the table: look this one up again afterwards.
    const Mat4 world = of(*t.parent()) * local;
    slot = find(&t);
    slot->matrix = world;
    return slot->matrix;
}

}  // namespace vp::window
