// GUIControlsInterface: the on-screen test controller — four held direction buttons and two
// press buttons of 40 x 40 pixels at fixed screen places, read by the engine as a controller.
#pragma once

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/fighting/input_controller.h"

namespace vorthane {

class GUIControlsInterface : public vp::fighting::InputController {
public:
    // The axes the direction buttons hold (-1, 0, 1) and whether each press button went down.
    float hAxis = 0, vAxis = 0;
    bool b1 = false, b2 = false;

    // The base set-up.
    void Initialize() override;
    // Draws the buttons (as UI under the canvas it sits on).
    void start() override;
    // Reads the pointer and touches against the buttons.
    void update() override;
    // Button 4 is b1, button 5 b2; the axes are hAxis and vAxis; anything else is empty.
    vp::fighting::InputEvent ReadInput(const vp::fighting::InputReference& reference) override;

    // The button called `label` ("U", "D", "L", "R", "B1", "B2"): its top-left corner in screen
    // pixels from the top-left of the screen; false for an unknown label.
    static bool buttonPlace(const char* label, vp::Vec2& topLeft);
    // The button size in screen pixels.
    static constexpr float kButtonSize = 40;
};

}  // namespace vorthane
