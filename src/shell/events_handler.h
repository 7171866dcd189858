// EventsHandler: the two program-wide story events, each one shared instance for the whole run.
#pragma once

#include "platform/engine/event.h"

namespace vorthane {

// A story level paid its reward (argument: the level number).
using LevelReward = vp::Event<int>;
// The security alarm changed (arguments: the alarm's number, on/off).
using SecurityAlarm = vp::Event<int, bool>;

class EventsHandler {
public:
    EventsHandler() = delete;

    // Raised by the story level manager when a level's reward is due.
    static inline LevelReward rewardEvent;
    // Raised when a security alarm goes on or off.
    static inline SecurityAlarm alarmActivate;
};

}  // namespace vorthane
