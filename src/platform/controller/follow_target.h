// FollowTarget: keeps a fixed world offset from a target (e.g. the top-down minimap camera).
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class SceneObject;

class FollowTarget : public Behaviour {
public:
    // The object followed (found by tag "Player" when unset).
    Ref<SceneObject> target;
    // World offset from the target's position.
    Vec3 offset{0.0f, 30.0f, 0.0f};
    // Whether to turn with the target's yaw as well.
    bool followYaw = false;

    void start() override;
    void lateUpdate() override;
};

}  // namespace vp
