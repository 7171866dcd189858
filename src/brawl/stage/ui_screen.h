// UI_Screen: one named menu of the secret mode — its panel and whether the touch controls stay.
#pragma once

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct UI_Screen {
    std::string UI_Name;                     // the menu's name
    vp::Ref<vp::SceneObject> UI_Gameobject;  // its panel
    bool showTouchControls = false;          // the touch controls stay while it shows
};

}  // namespace vorthane
