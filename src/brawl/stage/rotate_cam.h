// RotateCam: turns its object around a centre about the world up axis, a fixed angle per frame.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class RotateCam : public vp::Behaviour {
public:
    vp::Ref<vp::SceneObject> obj;  // the centre
    float angle = 0;               // degrees per frame

    // One step of the orbit.
    void update() override;
};

}  // namespace vorthane
