// LookAtPointer: the arrow that points at the current goal, the active scene object named
// "PlacementPointer"; with none of that name, the nearest active goal marker (an object carrying
// a PlacementPointer), and with none of those the nearest active level exit. When that goal goes
// (reached or destroyed) the arrow keeps its heading and looks for the next one twice a second.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vorthane {

class LookAtPointer : public vp::Behaviour {
public:
    // The goal faced.
    vp::Ref<vp::SceneObject> Target;

    // The current goal as seen from `from`, or nullptr when the level has none left.
    static vp::SceneObject* currentGoal(vp::Vec3 from);

    // Finds the goal.
    void start() override;
    // Faces the goal, or looks for a new one when it is gone.
    void update() override;

private:
    double nextSearch_ = 0;
};

}  // namespace vorthane
