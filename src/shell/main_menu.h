// MainMenu: the main menu (scene 2): home, exit confirmation, settings and inventory panels.
// Its buttons call btnEvents with their own name.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class MainMenu : public vp::Behaviour {
public:
    // The menu's panels in child order: 0 home, 1 exit confirmation, 2 settings, 3 inventory.
    std::vector<vp::Ref<vp::SceneObject>> panels;

    // The top banner; time runs at its normal pace.
    void start() override;

    // Fills panels from the object's children.
    void fetchPanels();
    // Shows panel n only and moves the main camera to the home or the panel view.
    void activatingPanels(int n);
    // A menu button was pressed ("Play", "MoreApps", "RateUs", "Settings", "Exit", "Home",
    // "Quit", "Inventory"); every button ends with the button sound.
    void btnEvents(std::string name);
};

}  // namespace vorthane
