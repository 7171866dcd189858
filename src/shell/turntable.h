// Turntable: turns its object steadily about the vertical axis (a vehicle on its stand).
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class Turntable : public vp::Behaviour {
public:
    // Degrees a second; negative turns the other way.
    float degreesPerSecond = 20.0f;

    // Turns by this frame's share, in real time (the menu turns while the game is paused).
    void update() override;
};

}  // namespace vorthane
