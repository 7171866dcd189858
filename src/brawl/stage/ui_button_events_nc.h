// UIButtonEventsNC: a menu button that keyboard and joypad players reach — the direction actions
// move the selection on from it, it can take the selection when its menu opens, and it sounds.
#pragma once

#include <string>

#include "brawl/input/nc_input_manager.h"
#include "brawl/stage/ui_scene_loader_nc.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_event.h"

namespace vorthane {

class UIButtonEventsNC : public UISceneLoaderNC, public vp::PointerDownHandler {
public:
    bool selectOnStart = false;       // take the selection when the menu opens
    std::string SFXOnButtonPress;     // sound of a press ("" none)
    std::string SFXOnButtonSelect;    // sound of a selection ("" none)
    vp::Ref<NCInputManager> inputManager;  // found in the scene when unset
    float menuOpenTime = 0;           // game time the button was last enabled

    // Listens to the actions; takes the selection when asked.
    void onEnable() override;
    void onDisable() override;
    // Keyboard and joypad players get the selection when nothing holds it; the select sound.
    void update() override;
    // A direction action moves the selection on, one frame later.
    void OnInputEvent(std::string action, NCBUTTONSTATE buttonState);
    // The press sound.
    void onPointerDown(const vp::PointerEvent& event) override;

private:
    vp::Routine moveLater(vp::Vec2 direction);
    bool wasSelected_ = false;
};

}  // namespace vorthane
