/*
 * Claims a static slot on awake and gives it up on destruction.
 */
#include "ui/timer.h"

#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void timer::awake() { vp::claimSingleton(Instance, this, true); }

void timer::onDestroy() {
    // A refused duplicate is destroyed too, and must leave the first one's slot alone.
    if (Instance.get() == this) Instance = nullptr;
}

VP_REGISTER(timer) { type.base<vp::Behaviour>().VP_SINGLETON(Instance).VP_FIELD(Timer).VP_FIELD(TimeTxt); }

}  // namespace vorthane
