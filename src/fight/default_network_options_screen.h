// DefaultNetworkOptionsScreen: the arcade mode's network options. The build has no network
// battles, so the screen says so and only its back option takes presses; the bluetooth option
// opens only with the add-on on a phone or tablet.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/fighting/network_options_screen.h"
#include "platform/ui/button.h"

namespace vorthane {

class DefaultNetworkOptionsScreen : public vp::fighting::NetworkOptionsScreen {
public:
    // Music and sounds of the screen.
    vp::Ref<vp::AudioClip> onLoadSound, music, selectSound, cancelSound, moveCursorSound;
    // Delay of the music and the opening sound, in seconds.
    float delayBeforePlayingMusic = 0.1f;
    // The bluetooth option.
    vp::Ref<vp::Button> buttonBluetooth;

    // The menu over both players' controls; cancel goes back to the main menu.
    void DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                       vp::fighting::InputBits previous2, vp::fighting::InputBits current2) override;
    // Opens: first option highlighted, music and sound, the bluetooth option's state.
    void OnShow() override;
};

}  // namespace vorthane
