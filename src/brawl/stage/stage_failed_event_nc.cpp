/*
 * Each time the component is enabled, logs one analytics event whose name ends in the stored
 * kPosNum1 integer, such as BeatEmUp_Failed3 for 3; without the analytics singleton it does
 * nothing.
 */
#include "brawl/stage/stage_failed_event_nc.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/fire_base_initialization.h"  // meets: the analytics singleton
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

void StageFailedEventNC::onEnable() {
    if (FireBaseInitialization* analytics = FireBaseInitialization::instance.get())
        analytics->LogEvent("BeatEmUp_Failed" + std::to_string(vp::prefs().getInt(keys::kPosNum1)));
}

VP_REGISTER(StageFailedEventNC) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
