// Room: shown, it loads the scene after the current one in the catalogue.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class Room : public vp::Behaviour {
public:
    // Asks for the next scene.
    void onEnable() override;
};

}  // namespace vorthane
