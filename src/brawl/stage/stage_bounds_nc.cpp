/*
 * Passes a stage's two X limits to the scene's CameraFollow once, when the component starts;
 * without such a camera it logs an error and changes nothing.
 */
#include "brawl/stage/stage_bounds_nc.h"

#include "brawl/stage/camera_follow.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void StageBoundsNC::start() {
    if (CameraFollow* camera = vp::engine().findObjectOfType<CameraFollow>()) camera->SetBounds(MinLeft, MaxRight);
    else vp::log::error("StageBoundsNC: no side-view camera, stage bounds skipped");
}

VP_REGISTER(StageBoundsNC) { type.base<vp::Behaviour>().VP_FIELD(MinLeft).VP_FIELD(MaxRight); }

}  // namespace vorthane
