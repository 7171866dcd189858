/*
 * Passes a finger's press and lift on to the input manager as named actions. The manager is looked
 * up on each update until one is found, and touches that come before that are dropped.
 */
#include "brawl/input/ui_button_nc.h"

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void UIButtonNC::update() {
    if (!inputmanager) inputmanager = vp::engine().findObjectOfType<NCInputManager>();
}

void UIButtonNC::onPointerDown(const vp::PointerEvent&) {
    if (inputmanager && !actionDown.empty()) inputmanager->OnTouchScreenInputEvent(actionDown, NCBUTTONSTATE::PRESS);
}

void UIButtonNC::onPointerUp(const vp::PointerEvent&) {
    if (inputmanager && !actionUp.empty()) inputmanager->OnTouchScreenInputEvent(actionUp, NCBUTTONSTATE::RELEASE);
}

VP_REGISTER(UIButtonNC) {
    type.base<vp::Behaviour>().VP_FIELD(actionDown).VP_FIELD(actionUp).VP_FIELD(inputmanager);
}

}  // namespace vorthane
