// NetworkOptionsScreen: the engine's network options (battles over a network or bluetooth). This
// build has no network battles: the screen is a menu whose network options stay unavailable.
#pragma once

#include "platform/fighting/menu_screen.h"

namespace vp::fighting {

class NetworkOptionsScreen : public MenuScreen {
public:
    // Whether the bluetooth add-on is installed (the manager's setting).
    bool bluetoothInstalled() const;
    // Whether the game runs on a phone or tablet.
    static bool isMobilePlatform();
};

}  // namespace vp::fighting
