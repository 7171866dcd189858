// DefaultRoomMatchScreen: the arcade mode's room of a network match: this device's address and
// port. The build has no network battles; only the back option takes presses.
#pragma once

#include "fight/menu_screen_with_sounds.h"
#include "platform/engine/handle.h"
#include "platform/fighting/room_match_screen.h"
#include "platform/ui/text.h"

namespace vorthane {

class DefaultRoomMatchScreen : public MenuScreenWithSounds<vp::fighting::RoomMatchScreen> {
public:
    // Shows "IP: " + the device's address + "\nPort: " + the port.
    vp::Ref<vp::Text> myInfoText;

    // Opens: first option highlighted, music and sound, the device's address.
    void OnShow() override;
};

}  // namespace vorthane
