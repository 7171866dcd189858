// OnEnablingGameObject: shown, it hides one object; hidden, it shows another.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class OnEnablingGameObject : public vp::Behaviour {
public:
    vp::Ref<vp::SceneObject> ObjectToDisable;
    vp::Ref<vp::SceneObject> ObjectToEnable;

    // Hides ObjectToDisable.
    void onEnable() override;
    // Shows ObjectToEnable.
    void onDisable() override;
};

}  // namespace vorthane
