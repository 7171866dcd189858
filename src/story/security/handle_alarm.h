// HandleAlarm: listens to the story alarm and hides each level's listed objects while its alarm
// sounds.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "story/security/level_alarm_deactivate.h"

namespace vorthane {

class HandleAlarm : public vp::Behaviour {
public:
    // One entry per level number.
    std::vector<LevelAlarmDeactivate> levelItems;

    // Starts listening to the alarm event.
    void onEnable() override;
    // Stops listening (a disabled or unloaded listener is never called again).
    void onDisable() override;
    // Level `a`'s items hidden when `val` (alarm on), shown when not; a level without an entry
    // or with no items is left alone.
    void AlarmDisabled(int a, bool val);
};

}  // namespace vorthane
