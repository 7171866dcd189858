/*
 * Requests the scene at the active index plus one from the enable hook.
 */
#include "ui/room.h"

#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace vorthane {

void Room::onEnable() { vp::scenes().requestLoad(vp::scenes().activeIndex() + 1); }

VP_REGISTER(Room) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
