/*
 * Routes pointer clicks and submits through click(), so both obey the same isInteractable() check
 * before onClick runs.
 */
#include "platform/ui/button.h"

#include "platform/reflect/registry.h"

namespace vp {

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onSubmit() { click(); }

VP_REGISTER(Button) { type.base<Selectable>().VP_FIELD(onClick).VP_METHOD(click); }

}  // namespace vp
