// RoomMatchScreen: the engine's room of a network match: who this device is on the network.
#pragma once

#include <string>

#include "platform/fighting/menu_screen.h"

namespace vp::fighting {

class RoomMatchScreen : public MenuScreen {
public:
    // The device's first IPv4 address on a network, or "127.0.0.1" without one.
    static std::string localAddress();
    // The port of network battles (the manager's setting).
    int networkPort() const;
};

}  // namespace vp::fighting
