/*
 * Works out which state a selectable is in and tints its graphic to match. Pointer events change
 * the press count and the event system holds the selection; currentState() combines both with
 * interactability, and refreshTint() applies the result.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace vp {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::stateOf(object()).interactable;
}

// The checks run in priority order: a selectable that is not interactable shows Disabled even
// while pressed, and a pressed one hides that it is selected.
Selectable::State Selectable::currentState() const {
    if (!isInteractable()) return State::Disabled;
    if (isPressed()) return State::Pressed;
    if (eventSystem().selected() == object()) return State::Selected;
    return State::Normal;
}

UIElement* Selectable::graphic() const {
    if (UIElement* g = targetGraphic.get()) return g;
    return object() ? object()->getComponent<UIElement>() : nullptr;
}

void Selectable::refreshTint() {
    UIElement* g = graphic();
    if (!g) return;
    switch (currentState()) {
        case State::Normal: g->setTint(normalColor); break;
        case State::Selected: g->setTint(selectedColor); break;
        case State::Pressed: g->setTint(pressedColor); break;
        case State::Disabled: g->setTint(disabledColor); break;
    }
}

void Selectable::select() {
    if (object()) eventSystem().setSelected(object());
}

void Selectable::onDisable() {
    // An up for a press forgotten here may still arrive; onPointerUp leaves the count at 0 then.
    pressCount_ = 0;
    if (UIElement* g = graphic()) g->setTint(disabledColor);
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    // Counts pointers: with two fingers down it stays pressed until both are up.
    ++pressCount_;
    select();
    refreshTint();
}

void Selectable::onPointerUp(const PointerEvent&) {
    if (pressCount_ > 0) --pressCount_;
    refreshTint();
}

VP_REGISTER(Selectable) {
    type.base<Behaviour>()
        .VP_FIELD(interactable)
        .VP_FIELD(targetGraphic)
        .VP_FIELD(normalColor)
        .VP_FIELD(pressedColor)
        .VP_FIELD(selectedColor)
        .VP_FIELD(disabledColor)
        .VP_METHOD(isInteractable)
        .VP_METHOD(isPressed)
        .VP_METHOD(select);
}

}  // namespace vp
