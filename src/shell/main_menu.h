// MainMenu: the main menu (scene 2). Its buttons call btnEvents with their own name; for now the
// menu knows "Play", which leads on to the mode selection.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class MainMenu : public vp::Behaviour {
public:
    // A menu button was pressed: "Play" loads the next scene index (the mode selection). Every
    // button ends with the button sound.
    void btnEvents(std::string name);
};

}  // namespace vorthane
