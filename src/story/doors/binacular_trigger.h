// BinacularTrigger: the binoculars on the floor; the prisoner picking them up gets the
// night-vision button.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class BinacularTrigger : public vp::Behaviour {
public:
    // Shown when picked up.
    vp::Ref<vp::SceneObject> binacular;

    // The prisoner: night-vision button and `binacular` shown, the trigger goes away.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
