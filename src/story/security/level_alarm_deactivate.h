// LevelAlarmDeactivate: the objects of one level that are hidden while its alarm sounds.
#pragma once

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct LevelAlarmDeactivate {
    // Hidden while the alarm sounds, shown again when it stops.
    std::vector<vp::Ref<vp::SceneObject>> items;
};

}  // namespace vorthane
