/*
 * Settles whether the bluetooth option can be pressed, which needs both the add-on and a mobile
 * platform, before the base class opens the screen; the opening sounds come last.
 */
#include "fight/default_network_options_screen.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void DefaultNetworkOptionsScreen::OnShow() {
    if (vp::Button* b = buttonBluetooth.get()) b->interactable = bluetoothInstalled() && isMobilePlatform();
    NetworkOptionsScreen::OnShow();
    playOpeningSounds("network options' music skipped");
}

VP_REGISTER(DefaultNetworkOptionsScreen) {
    type.base<vp::fighting::NetworkOptionsScreen>();
    Self::registerSounds(type);
    type.VP_FIELD(buttonBluetooth);
}

}  // namespace vorthane
