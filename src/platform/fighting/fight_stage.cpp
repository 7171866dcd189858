/*
 * Registers the stage component's six fields on top of Behaviour's own registration; it adds no
 * logic of its own.
 */
#include "platform/fighting/fight_stage.h"

#include "platform/reflect/registry.h"

namespace vp::fighting {

VP_REGISTER(FightStage) {
    type.base<Behaviour>()
        .VP_FIELD(stageName)
        .VP_FIELD(music)
        .VP_FIELD(screenshot)
        .VP_FIELD(screenshotColor)
        .VP_FIELD(cpuLevel)
        .VP_FIELD(opponent);
}

}  // namespace vp::fighting
