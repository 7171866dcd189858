// FloorDecal: a flat shape lying on the floor at its object's feet: a sector of a disc opening
// along the object's forward direction (a guard's view cone), a whole disc, or a ring. Drawn
// unlit and translucent over the floor by every camera whose culling mask holds the object's
// layer, after the meshes and tested against their depth (a wall hides it).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"

namespace vp {

class FloorDecal : public Component {
public:
    // Leaves the list of live decals.
    ~FloorDecal() override;

    // Outer radius in world units.
    float radius = 4.0f;
    // Inner radius (0: the shape reaches the centre; above: a ring or a band of the sector).
    float innerRadius = 0.0f;
    // The opening in degrees, centred on the object's forward direction; 360 is a whole disc.
    float angle = 60.0f;
    // Colour, alpha included.
    Color color{1.0f, 1.0f, 1.0f, 0.25f};
    // Lifted this far above the object's position (world units), clear of the floor it lies on.
    float lift = 0.04f;
    // Edge segments of a whole disc; a sector gets its share (at least 2).
    int segments = 32;

    // Whether it draws: live, with a positive size and a visible colour.
    bool isVisible() const;
    // The shape's triangles in world space, three points each, appended to `out`: a sector's
    // first edge on its left, every triangle wound the same way (seen from above).
    void appendTriangles(std::vector<Vec3>& out) const;
    // Every live decal, in the order they came on.
    static LiveList<FloorDecal>::Walk liveDecals();

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live decals
};

}  // namespace vp
