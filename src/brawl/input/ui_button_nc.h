// UIButtonNC: an on-screen fight button that reports its press and release to the input manager.
#pragma once

#include <string>

#include "brawl/input/nc_input_manager.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_event.h"

namespace vorthane {

class UIButtonNC : public vp::Behaviour, public vp::PointerDownHandler, public vp::PointerUpHandler {
public:
    std::string actionDown;                 // raised with PRESS when touched ("" raises nothing)
    std::string actionUp;                   // raised with RELEASE when lifted ("" raises nothing)
    vp::Ref<NCInputManager> inputmanager;   // found in the scene when unset

    // Looks up the scene's input manager while none is known.
    void update() override;
    // Raises actionDown.
    void onPointerDown(const vp::PointerEvent& event) override;
    // Raises actionUp.
    void onPointerUp(const vp::PointerEvent& event) override;
};

}  // namespace vorthane
