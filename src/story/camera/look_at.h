// LookAt: turns its object every frame to face `target`.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class LookAt : public vp::Behaviour {
public:
    // What it faces (nothing happens without one).
    vp::Ref<vp::SceneObject> target;

    // Faces the target.
    void update() override;
};

}  // namespace vorthane
