// EnableObjects: the prisoner reaching it switches its objects on (it never switches any off).
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class EnableObjects : public vp::Behaviour {
public:
    // Switched on when the prisoner arrives.
    std::vector<vp::Ref<vp::SceneObject>> objects;

    // The prisoner: every object of `objects` is activated.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
