/*
 * Starts the inherited transition from the enable hook, adding no state.
 */
#include "ui/fade_enable.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void FadeEnable::onEnable() { FadingIn(); }

VP_REGISTER(FadeEnable) { type.base<FadeHandler>(); }

}  // namespace vorthane
