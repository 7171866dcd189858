// InstantiateBundle: places one mode's root object from the additional content pack under its
// own object when enabled.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class InstantiateBundle : public vp::Behaviour {
public:
    // Which root of the pack (BundleGameObject: 0 the secret mode, 1 the arcade mode); any other
    // value keeps Model as set on the object.
    int Object = -1;
    // The placed object.
    vp::Ref<vp::SceneObject> Model;

    // Copies the pack's root at this object's world position and rotation (for 0 or 1), then makes
    // Model a child of this object at local zero, no rotation, unit scale.
    void onEnable() override;
};

}  // namespace vorthane
