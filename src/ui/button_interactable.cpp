/*
 * Sends both switches through one private setter, so blocking and unblocking touch the same
 * controls and differ in the flag they pass.
 */
#include "ui/button_interactable.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/image.h"

namespace vorthane {

void ButtonInteractable::set(bool on) {
    if (vp::MovementJoystick* stick = joyStick.get()) stick->setAcceptInput(on);
    // Without this flag the stick alone changes, and the button list is left as it was.
    if (!disableAllOtherControls) return;
    // Empty references and buttons whose object has no Image are skipped.
    for (const auto& b : controllButtons)
        if (vp::Button* button = b.get())
            if (vp::Image* image = button->object()->getComponent<vp::Image>()) image->raycastTarget = on;
}

void ButtonInteractable::InteractableFalse() { set(false); }

void ButtonInteractable::InteractableTrue() { set(true); }

VP_REGISTER(ButtonInteractable) {
    type.base<vp::Behaviour>()
        .VP_FIELD(joyStick)
        .VP_FIELD(disableAllOtherControls)
        .VP_FIELD(controllButtons)
        .VP_METHOD(InteractableFalse)
        .VP_METHOD(InteractableTrue);
}

}  // namespace vorthane
