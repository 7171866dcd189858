// TimeToLiveNC: destroys its object a set time after its first frame; PlaySFXOnStartNC: plays a
// named sound at its object on its first frame, following it and dying with it.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class TimeToLiveNC : public vp::Behaviour {
public:
    float LifeTime = 1;  // seconds of game time
    // Schedules DestroyGO after LifeTime.
    void start() override;
    // Destroys this object.
    void DestroyGO();
};

class PlaySFXOnStartNC : public vp::Behaviour {
public:
    std::string sfx;  // the sound's name
    // Plays sfx here, as a child of this object.
    void start() override;
};

}  // namespace vorthane
