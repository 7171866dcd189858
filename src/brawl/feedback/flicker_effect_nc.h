// FlickerEffectNC: after a pause, blinks a set of objects faster and faster, then hides them
// (and, if asked, removes its object).
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace vorthane {

class FlickerEffectNC : public vp::Behaviour {
public:
    float pauzeBeforeStart = 1.3f;          // seconds before the blinking starts
    float flickerSpeedStart = 15;
    float flickerSpeedEnd = 35;
    float Duration = 2;                     // seconds of blinking
    bool DestroyOnFinish = false;           // remove the object at the end
    std::vector<vp::Ref<vp::SceneObject>> GFX;  // what blinks

    // Starts the flicker.
    void start() override;

private:
    vp::Routine flicker();
};

}  // namespace vorthane
