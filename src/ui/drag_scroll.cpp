#include "ui/drag_scroll.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/ui_rect.h"

namespace vorthane {

void DragScroll::onDrag(const vp::PointerEvent& event) {
    vp::SceneObject* o = content.get();
    vp::UIRect* rect = o ? o->getComponent<vp::UIRect>() : nullptr;
    if (!rect) {
        vp::log::error("DragScroll: no content rectangle on " + object()->name);
        return;
    }
    // Screen pixels to the canvas's reference pixels.
    const float scale = rect->scaleFactor();
    scrollTo(rect->anchoredPosition.x + (scale > 0 ? event.delta.x / scale : event.delta.x));
}

void DragScroll::scrollTo(float x) {
    vp::SceneObject* o = content.get();
    vp::UIRect* rect = o ? o->getComponent<vp::UIRect>() : nullptr;
    if (!rect) return;
    x = std::clamp(x, std::min(minX, maxX), std::max(minX, maxX));
    rect->anchoredPosition.x = x;
    vp::Vec3 p = o->transform().localPosition();
    o->transform().setLocalPosition({x, p.y, p.z});
}

VP_REGISTER(DragScroll) {
    type.base<vp::Behaviour>().VP_FIELD(content).VP_FIELD(minX).VP_FIELD(maxX).VP_METHOD(scrollTo);
}

}  // namespace vorthane
