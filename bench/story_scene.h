// The story scene as the benchmarks load it: a level chosen, the frame systems running, and
// either settled behind the objective panel or in play with the objective closed.
#pragma once

#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "shell/level_selection.h"
#include "shell/scene_numbers.h"

namespace bench {

inline constexpr double kFrame = 1.0 / 60.0;

// The story scene with level `level` chosen, its frame systems running, settled for half a second.
inline bool loadStoryLevel(int level) {
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vorthane::LevelSelection::levelNumber = level;
    if (!vp::scenes().init(VORTHANE_CONTENT_DIR) || !vp::scenes().loadNow(vorthane::scene_numbers::kStoryLevel))
        return false;
    for (int i = 0; i < 30; ++i) vp::engine().frame(kFrame);
    return true;
}

// Skips the story's opening cut-scene when it is playing (level 0), through to the HUD.
inline void skipOpening() {
    vp::SceneObject* skip = vp::engine().find("OpeningCutScene/CutSceneCanvas/Skip");
    auto* button = skip && skip->activeInHierarchy() ? skip->getComponent<vp::Button>() : nullptr;
    if (!button || !button->click()) return;
    for (int i = 0; i < 40; ++i) vp::engine().frame(kFrame);
}

// The same, then the objective read and closed and play under way for two seconds: the HUD and
// the minimap as the player sees them.
inline bool playStoryLevel(int level) {
    if (!loadStoryLevel(level)) return false;
    skipOpening();
    vp::SceneObject* ok = vp::engine().find("Canvas/ObjectivePanel/Box/ObjectiveOk");
    auto* button = ok ? ok->getComponent<vp::Button>() : nullptr;
    if (!button || !button->click()) return false;
    for (int i = 0; i < 120; ++i) vp::engine().frame(kFrame);
    return true;
}

}  // namespace bench
