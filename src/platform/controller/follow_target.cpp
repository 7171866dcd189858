/*
 * Keeps this object at a set offset from its target, late in the frame, and can turn it to the
 * target's heading while leaving its own pitch and roll alone.
 */
#include "platform/controller/follow_target.h"

#include "platform/controller/character_motion.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vp {

void FollowTarget::start() { lateUpdate(); }

void FollowTarget::lateUpdate() {
    if (!target)
        if (SceneObject* p = engine().findWithTag("Player")) target = p;
    SceneObject* t = target.get();
    if (!t) return;
    transform().setPosition(t->transform().position() + offset);
    if (followYaw) {
        // With the height dropped, a target facing straight up or down leaves almost no direction,
        // so the last yaw stays.
        Vec3 fwd = t->transform().forward();
        fwd.y = 0.0f;
        if (glm::length(fwd) > 1e-3f) {
            Vec3 e = transform().eulerAngles();
            transform().setEulerAngles(Vec3(e.x, yawOf(fwd), e.z));
        }
    }
}

VP_REGISTER(FollowTarget) { type.base<Behaviour>().VP_FIELD(target).VP_FIELD(offset).VP_FIELD(followYaw); }

}  // namespace vp
