/*
 * Each time the marker is enabled, it looks up one object by tag and copies its own position and
 * rotation onto it; nothing is remembered, so enabling the marker again moves the object back.
 */
#include "story/level/place_on_enable.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void PlaceOnEnable::onEnable() {
    vp::SceneObject* placed = vp::engine().findWithTag(targetTag);
    if (!placed) {
        vp::log::error("PlaceOnEnable: nothing tagged \"" + targetTag + "\" to place at " + object()->path());
        return;
    }
    placed->transform().setPosition(transform().position());
    placed->transform().setRotation(transform().rotation());
}

VP_REGISTER(PlaceOnEnable) {
    type.base<vp::Behaviour>().VP_FIELD(targetTag);
}

}  // namespace vorthane
