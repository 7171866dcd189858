// GlobalGameSettings and LevelData: the beat 'em up kit's program-wide level list, declared with
// its starting values; the secret mode chooses its stages through "PosNum" instead.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/ui/sprite.h"

namespace vorthane {

struct LevelData {
    std::string levelTitle;           // shown name
    vp::Ref<vp::Sprite> levelSprite;  // shown picture
    std::string sceneToLoad;          // its scene
    int levelId = 0;                  // its number
};

struct GlobalGameSettings {
    static inline std::string Player1Prefab;             // the player's template
    static inline std::vector<LevelData> LevelData_;     // the levels (empty)
    static inline int currentLevelId = 0;                // the level in play
};

}  // namespace vorthane
