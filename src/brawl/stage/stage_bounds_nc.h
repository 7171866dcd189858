// StageBoundsNC: on a stage root — when the stage comes on, the scene's side-view camera takes
// this stage's ends (the stages lie side by side, each with its own strip).
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class StageBoundsNC : public vp::Behaviour {
public:
    float MinLeft = 0;   // the stage's left end (largest X)
    float MaxRight = 0;  // its right end (smallest X)

    // Hands the ends to the camera.
    void start() override;
};

}  // namespace vorthane
