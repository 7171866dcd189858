// TilingFloorTriggerNC: each body entering shifts a floor piece sideways (an endless floor).
#pragma once

#include "brawl/input/nc_input_manager.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class TilingFloorTriggerNC : public vp::Behaviour {
public:
    float MoveOffset = 0;                            // length of one shift
    DIRECTIONNC MoveDirection = DIRECTIONNC::Right;  // its sign (Right -1, Left 1)
    vp::Ref<vp::SceneObject> ObjectToMove;           // the floor piece

    // Shifts the piece along world X by MoveOffset x the direction.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
