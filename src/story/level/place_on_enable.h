// PlaceOnEnable: a start marker for something other than the prisoner. When the level content it
// belongs to comes on, it puts the object tagged `targetTag` (the companion, say) where the marker
// stands, facing its way, so each level can stage its cast clear of the controls.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class PlaceOnEnable : public vp::Behaviour {
public:
    // The tag of what is placed (the first active object carrying it).
    std::string targetTag = "CompanionAI";

    // Moves the target to the marker's position and rotation; none found: logs and leaves it.
    void onEnable() override;
};

}  // namespace vorthane
