/*
 * Stops game time on enable and sets the scale to 1 on disable, whatever it was before.
 */
#include "economy/rewarded_panel_enabling.h"

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void RewardedPanelEnabling::onEnable() { vp::engine().setTimeScale(0); }

void RewardedPanelEnabling::onDisable() { vp::engine().setTimeScale(1); }

VP_REGISTER(RewardedPanelEnabling) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
