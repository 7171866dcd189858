/*
 * Registers the level record and the static settings; there is no logic.
 */
#include "brawl/stage/global_game_settings.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(LevelData) { type.VP_FIELD(levelTitle).VP_FIELD(levelSprite).VP_FIELD(sceneToLoad).VP_FIELD(levelId); }

VP_REGISTER(GlobalGameSettings) {
    // LevelData_ is exposed as "LevelData", without its underscore.
    type.VP_STATIC(Player1Prefab).staticField("LevelData", &GlobalGameSettings::LevelData_).VP_STATIC(currentLevelId);
}

}  // namespace vorthane
