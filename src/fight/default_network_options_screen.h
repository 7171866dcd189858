// DefaultNetworkOptionsScreen: the arcade mode's network options. The build has no network
// battles, so the screen says so and only its back option takes presses; the bluetooth option
// opens only with the add-on on a phone or tablet.
#pragma once

#include "fight/menu_screen_with_sounds.h"
#include "platform/engine/handle.h"
#include "platform/fighting/network_options_screen.h"
#include "platform/ui/button.h"

namespace vorthane {

class DefaultNetworkOptionsScreen : public MenuScreenWithSounds<vp::fighting::NetworkOptionsScreen> {
public:
    // The bluetooth option.
    vp::Ref<vp::Button> buttonBluetooth;

    // Opens: first option highlighted, music and sound, the bluetooth option's state.
    void OnShow() override;
};

}  // namespace vorthane
