// World matrices of transforms worked out once per frame: a part deep in a character's tree
// otherwise recomputes its whole chain of parents for every camera that draws it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace vp::window {

// A frame's memo of local-to-world matrices, equal to Transform::localToWorldMatrix (the
// same products in the same order). Valid while no transform moves: clear it every frame.
class WorldMatrices {
public:
    // Forgets every matrix; the table's storage is kept.
    void clear();
    // `t`'s local-to-world matrix.
    const Mat4& of(const Transform& t);

private:
    struct Slot {
        const Transform* key = nullptr;
        uint32_t stamp = 0;  // the frame it was filled in; older slots are empty
        Mat4 matrix{1.0f};
    };
    Slot* find(const Transform* t);
    void grow();
    std::vector<Slot> slots_;
    uint32_t stamp_ = 1;
    size_t used_ = 0;
};

}  // namespace vp::window
