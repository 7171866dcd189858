/*
 * Steps particle effects and runs before-render hooks from two named engine systems. Both passes
 * walk a snapshot of handles, because the code they call may switch off or destroy what is being
 * walked.
 */
#include "platform/render/render_system.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"

namespace vp {

void advanceParticles(double dt) {
    // A snapshot: an effect that stops by itself may switch its object off or destroy it.
    std::vector<Ref<ParticleEffect>> snapshot;
    for (ParticleEffect* e : ParticleEffect::liveEffects()) snapshot.emplace_back(e);
    for (const Ref<ParticleEffect>& e : snapshot)
        if (ParticleEffect* p = e.get(); p && p->live()) p->advance(dt);
}

void runCameraHooks() {
    std::vector<Ref<Camera>> cameras;
    for (Camera* c : Camera::allCameras()) cameras.emplace_back(c);
    for (const Ref<Camera>& ref : cameras) {
        Camera* camera = ref.get();
        if (!camera || !camera->live()) continue;
        SceneObject* o = camera->object();
        engine().forEachLive(HookList::PreRender, [&](Behaviour* b) {
            // The handle is asked again for each matching behaviour, since an earlier hook may
            // have destroyed the camera; `o` is only compared here, not followed.
            if (b->object() == o && ref.get()) b->onPreRender(camera);
        });
    }
}

void installRender() {
    // Removing both systems by name first keeps a repeated call from running them twice a frame.
    engine().removeSystem("render.particles");
    engine().removeSystem("render.cameras");
    engine().addSystem(Phase::Animation, "render.particles", [] { advanceParticles(engine().time().deltaTime); });
    engine().addSystem(Phase::Render, "render.cameras", [] { runCameraHooks(); });
}

}  // namespace vp
