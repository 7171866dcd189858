/*
 * Lists the fields of the plain per-level record for the reflection registry; there is no
 * behaviour here, so a field added to the struct stays out of the registry until it is chained
 * here too.
 */
#include "story/level/level_designing.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(LevelDesigning) {
    type.VP_FIELD(CutSceneLevelCheck)
        .VP_FIELD(CutSceneLevel)
        .VP_FIELD(isTrigger)
        .VP_FIELD(Inventory)
        .VP_FIELD(isTriggerForInventory)
        .VP_FIELD(levelTime)
        .VP_FIELD(isDoor)
        .VP_FIELD(Doors)
        .VP_FIELD(isCamera)
        .VP_FIELD(CamEnemyInstance)
        .VP_FIELD(isNightVision)
        .VP_FIELD(laserNumber)
        .VP_FIELD(totalEnemyKill)
        .VP_FIELD(objectText)
        .VP_FIELD(playerPos)
        .VP_FIELD(levelCash)
        .VP_FIELD(experience);
}

}  // namespace vorthane
