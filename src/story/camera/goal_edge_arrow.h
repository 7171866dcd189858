// GoalEdgeArrow: on a HUD edge arrow (the screen's, or the one on the minimap's rim), makes it
// point at what the goal arrow (LookAtPointer) faces, so the edge shows the way to the current goal
// while it is out of sight.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vp {
class EdgePointer;
}

namespace vorthane {

class LookAtPointer;

class GoalEdgeArrow : public vp::Behaviour {
public:
    // The goal arrow followed; the scene's first active one when not set (looked up once a second).
    vp::Ref<LookAtPointer> pointer;
    // The edge arrow steered; its own object's when not set.
    vp::Ref<vp::EdgePointer> arrow;

    // Finds the edge arrow when not set.
    void awake() override;
    // Points the edge arrow at the goal arrow's target (none: hidden).
    void lateUpdate() override;

private:
    double nextSearch_ = 0;
};

}  // namespace vorthane
