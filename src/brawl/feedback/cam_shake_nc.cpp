/*
 * Shakes the main camera by writing its local position every frame from three curves. Shake starts
 * the routine DoShake, which asks offsetAt for each frame's offset and puts the camera back at
 * zero at the end.
 */
#include "brawl/feedback/cam_shake_nc.h"

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace vorthane {

CamShakeNC* mainCamShake() {
    vp::Camera* cam = vp::Camera::main();
    return cam ? cam->object()->getComponent<CamShakeNC>() : nullptr;
}

void CamShakeNC::Shake(float intensity) { startRoutine(DoShake(intensity)); }

// The signs count only when randomize is set; otherwise the curves apply as drawn.
vp::Vec3 CamShakeNC::offsetAt(float t, float scale, vp::Vec3 signs) const {
    vp::Vec3 v(camShakeX.evaluate(t) * scale, camShakeY.evaluate(t) * scale, camShakeZ.evaluate(t) * scale);
    return randomize ? v * signs : v;
}

vp::Routine CamShakeNC::DoShake(float scale) {
    auto sign = [] { return vp::random::range(0, 2) == 0 ? -1.0f : 1.0f; };
    // Drawn once per shake, so each axis keeps its direction throughout instead of jumping between
    // frames.
    const vp::Vec3 signs(sign(), sign(), sign());
    float t = 0;
    scale *= multiplier;
    while (t < time) {
        // The offset is set, not added, so frames never accumulate drift.
        object()->transform().setLocalPosition(offsetAt(t, scale, signs));
        // With time at 0.5, t grows by 2 per game second and reaches the limit of 0.5 after 0.25
        // seconds.
        t += static_cast<float>(vp::engine().time().deltaTime) / time;
        co_await vp::nextFrame();
    }
    object()->transform().setLocalPosition(vp::Vec3(0, 0, 0));
}

VP_REGISTER(CamShakeNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(camShakeY)
        .VP_FIELD(camShakeX)
        .VP_FIELD(camShakeZ)
        .VP_FIELD(multiplier)
        .VP_FIELD(randomize)
        .VP_FIELD(time)
        .VP_METHOD(Shake);
}

}  // namespace vorthane
