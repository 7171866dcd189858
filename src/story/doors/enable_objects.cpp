/*
 * Turns a trigger volume into a one-way switch: the player's collider activates the listed
 * objects, and empty references are skipped.
 */
#include "story/doors/enable_objects.h"

#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"

namespace vorthane {

void EnableObjects::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    for (const auto& o : objects)
        if (vp::SceneObject* obj = o.get()) obj->setActive(true);
}

VP_REGISTER(EnableObjects) { type.base<vp::Behaviour>().VP_FIELD(objects); }

}  // namespace vorthane
