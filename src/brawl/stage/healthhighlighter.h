// healthhighlighter: the low-health warning image, blinking every quarter second while shown.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"

namespace vorthane {

class healthhighlighter : public vp::Behaviour {
public:
    // Starts the blinking.
    void onEnable() override;

private:
    vp::Routine blink();
};

}  // namespace vorthane
