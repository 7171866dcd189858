/*
 * Slows the game through the platform's time effects, for slow motion and for hit-stops. Each
 * effect holds its own scale under its own name for a given time, and no state is kept here.
 */
#include "brawl/feedback/cam_slow_motion_delay_nc.h"

#include "platform/engine/engine.h"
#include "platform/engine/time_effects.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace vorthane {

namespace {
// The two names must differ, so that a hit-stop during slow motion is a separate hold and does not
// replace it.
constexpr const char* kSlowMotion = "brawl.slowMotion";
constexpr const char* kHitStop = "brawl.hitStop";
}  // namespace

CamSlowMotionDelayNC* mainSlowMotion() {
    vp::Camera* cam = vp::Camera::main();
    return cam ? cam->object()->getComponent<CamSlowMotionDelayNC>() : nullptr;
}

void CamSlowMotionDelayNC::StartSlowMotionDelay(float duration) {
    vp::timeEffects().hold(kSlowMotion, slowMotionTimeScale, duration);
}

void CamSlowMotionDelayNC::StartHitStop(bool heavy) {
    // With the defaults a heavy blow holds for 0.11 real seconds at scale 0.05, in which the game
    // advances by only about 0.0055 seconds.
    vp::timeEffects().hold(kHitStop, hitStopTimeScale, heavy ? heavyHitStopTime : hitStopTime);
}

// Asks for the slow motion's name only, so a running hit-stop does not count.
bool CamSlowMotionDelayNC::slowMotionActive() const { return vp::timeEffects().holding(kSlowMotion); }

VP_REGISTER(CamSlowMotionDelayNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(slowMotionTimeScale)
        .VP_FIELD(hitStopTimeScale)
        .VP_FIELD(hitStopTime)
        .VP_FIELD(heavyHitStopTime)
        .VP_METHOD(StartSlowMotionDelay)
        .VP_METHOD(StartHitStop)
        .VP_METHOD(slowMotionActive);
}

}  // namespace vorthane
