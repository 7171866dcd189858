/*
 * Works out an element's drawn colour and whether it can take the pointer, reading the enclosing
 * canvas groups afresh on each call.
 */
#include "platform/ui/ui_element.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/world_canvas.h"

namespace vp {

Color UIElement::drawColor() const {
    return drawColorIn(CanvasGroup::stateOf(object()).alpha);
}

bool UIElement::takesPointer() const {
    // The object is tested before the canvas and group lookups, which both start from it.
    if (!raycastTarget || !live() || !object()) return false;
    const Canvas* canvas = Canvas::of(object());
    if (!canvas || !canvas->live() || WorldCanvas::inWorld(canvas)) return false;  // world panels only show
    return CanvasGroup::stateOf(object()).blocksRaycasts;
}

VP_REGISTER(UIElement) {
    type.base<Component>().VP_FIELD(color).VP_FIELD(raycastTarget).VP_METHOD(drawColor).VP_METHOD(takesPointer);
}

}  // namespace vp
