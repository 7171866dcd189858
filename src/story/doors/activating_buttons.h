// ActivatingButtons: a control shown from a given level on; on the first level it also starts
// its tutorial.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class ActivatingButtons : public vp::Behaviour {
public:
    // The first level on which the control is shown.
    int LevelNumber = 0;
    // Hide it once on its own first level.
    bool isCheck = false;

    // Hides or keeps the control for the selected level (and starts its tutorial on level 0).
    void onEnable() override;
};

}  // namespace vorthane
