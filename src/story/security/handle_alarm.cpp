/*
 * Listens to the alarm event while enabled and switches the listed objects of the level it names.
 */
#include "story/security/handle_alarm.h"

#include "platform/reflect/registry.h"
#include "shell/events_handler.h"  // meets: EventsHandler's program-wide events

namespace vorthane {

void HandleAlarm::onEnable() { EventsHandler::alarmActivate.add(this, &HandleAlarm::AlarmDisabled); }

void HandleAlarm::onDisable() { EventsHandler::alarmActivate.remove(this, &HandleAlarm::AlarmDisabled); }

// The level number is used directly as an index: with two entries, -1 and 2 are both ignored, and
// 1 switches the second entry.
void HandleAlarm::AlarmDisabled(int a, bool val) {
    if (a < 0 || a >= static_cast<int>(levelItems.size())) return;
    for (const auto& item : levelItems[a].items)
        if (vp::SceneObject* o = item.get()) o->setActive(!val);
}

VP_REGISTER(HandleAlarm) { type.base<vp::Behaviour>().VP_FIELD(levelItems).VP_METHOD(AlarmDisabled); }

}  // namespace vorthane
