/*
 * Overwrites the bar's scale on each enable, whatever fill it had; without a bar it does nothing.
 */
#include "ui/filler.h"

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void Filler::onEnable() {
    if (vp::SceneObject* bar = FillBar.get()) bar->transform().setLocalScale(vp::Vec3(0, 1, 1));
}

VP_REGISTER(Filler) { type.base<vp::Behaviour>().VP_FIELD(FillBar); }

}  // namespace vorthane
