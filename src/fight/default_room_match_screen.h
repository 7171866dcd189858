// DefaultRoomMatchScreen: the arcade mode's room of a network match: this device's address and
// port. The build has no network battles; only the back option takes presses.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/fighting/room_match_screen.h"
#include "platform/ui/text.h"

namespace vorthane {

class DefaultRoomMatchScreen : public vp::fighting::RoomMatchScreen {
public:
    // Music and sounds of the screen.
    vp::Ref<vp::AudioClip> onLoadSound, music, selectSound, cancelSound, moveCursorSound;
    // Delay of the music and the opening sound, in seconds.
    float delayBeforePlayingMusic = 0.1f;
    // Shows "IP: " + the device's address + "\nPort: " + the port.
    vp::Ref<vp::Text> myInfoText;

    // The menu over both players' controls; cancel goes back to the main menu.
    void DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                       vp::fighting::InputBits previous2, vp::fighting::InputBits current2) override;
    // Opens: first option highlighted, music and sound, the device's address.
    void OnShow() override;
};

}  // namespace vorthane
