/*
 * Shifts a set object along world X on each trigger entry, whichever collider enters; shifts add
 * up, since each starts from the current position.
 */
#include "brawl/stage/tiling_floor_trigger_nc.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void TilingFloorTriggerNC::onTriggerEnter(vp::Collider*) {
    if (!ObjectToMove) return;
    vp::Transform& t = ObjectToMove->transform();
    t.setPosition(t.position() + vp::Vec3(1, 0, 0) * MoveOffset * directionSign(MoveDirection));
}

VP_REGISTER(TilingFloorTriggerNC) {
    type.base<vp::Behaviour>().VP_FIELD(MoveOffset).VP_FIELD(MoveDirection).VP_FIELD(ObjectToMove);
}

}  // namespace vorthane
