/*
 * Moves the content along x, with drags and direct calls both going through scrollTo and its
 * clamp. The limits are worked out anew on each call from this object's own width, so a resized
 * viewport counts from the next move.
 */
#include "ui/drag_scroll.h"

#include <algorithm>
#include <cmath>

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
    // At a scale factor of 2, a drag of 30 screen pixels moves the content by 15.
    scrollTo(rect->anchoredPosition.x + (scale > 0 ? event.delta.x / scale : event.delta.x));
}

void DragScroll::scrollTo(float x) {
    vp::SceneObject* o = content.get();
    vp::UIRect* rect = o ? o->getComponent<vp::UIRect>() : nullptr;
    if (!rect) return;
    x = std::clamp(x, currentMinX(), currentMaxX());
    rect->anchoredPosition.x = x;
    vp::Vec3 p = o->transform().localPosition();
    o->transform().setLocalPosition({x, p.y, p.z});
}

float DragScroll::widening() const {
    if (!(designWidth > 0)) return 0;
    const vp::UIRect* own = object()->getComponent<vp::UIRect>();
    if (!own) return 0;
    const float half = std::abs(maxX - minX) * 0.5f;
    // With -1468..1468, designWidth 1920 and a width of 1080 this gives 420, so the range becomes
    // -1888..1888. A wider viewport gives a negative value, held at -half so that the ends meet
    // but do not cross.
    return std::max((designWidth - own->size().x) * 0.5f, -half);  // never past the middle
}

float DragScroll::currentMinX() const { return std::min(minX, maxX) - widening(); }

float DragScroll::currentMaxX() const { return std::max(minX, maxX) + widening(); }

float DragScroll::fromDesign(float x) const {
    const float lo = std::min(minX, maxX), hi = std::max(minX, maxX);
    // A range of no width would divide by zero below, so x is just clamped.
    if (!(hi > lo)) return std::clamp(x, currentMinX(), currentMaxX());
    // In that example x = 734 gives t = 0.75, which lands at 944 in the widened range.
    const float t = (std::clamp(x, lo, hi) - lo) / (hi - lo);
    return currentMinX() + t * (currentMaxX() - currentMinX());
}

VP_REGISTER(DragScroll) {
    type.base<vp::Behaviour>()
        .VP_FIELD(content)
        .VP_FIELD(minX)
        .VP_FIELD(maxX)
        .VP_FIELD(designWidth)
        .VP_METHOD(scrollTo)
        .VP_METHOD(currentMinX)
        .VP_METHOD(currentMaxX)
        .VP_METHOD(fromDesign);
}

}  // namespace vorthane
