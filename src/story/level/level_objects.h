// LevelObjects: the objects one story level's reward shows and hides.
#pragma once

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct LevelObjects {
    std::vector<vp::Ref<vp::SceneObject>> objectsToShow;  // shown by the level's reward
    std::vector<vp::Ref<vp::SceneObject>> objectsToHide;  // hidden by the level's reward
};

}  // namespace vorthane
