/*
 * Opens the room screen, then writes the device's address and the network port as two lines into
 * the info text, if one is set, and starts the opening sounds.
 */
#include "fight/default_room_match_screen.h"

#include <string>

#include "platform/reflect/registry.h"

namespace vorthane {

void DefaultRoomMatchScreen::OnShow() {
    RoomMatchScreen::OnShow();
    if (vp::Text* t = myInfoText.get())
        t->setText("IP: " + localAddress() + "\nPort: " + std::to_string(networkPort()));
    playOpeningSounds("room match's music skipped");
}

VP_REGISTER(DefaultRoomMatchScreen) {
    type.base<vp::fighting::RoomMatchScreen>();
    Self::registerSounds(type);
    type.VP_FIELD(myInfoText);
}

}  // namespace vorthane
