/*
 * Turns anchors, pivot, position and size into screen rectangles. A rectangle depends on its
 * parent's, so rect() climbs through place() and rectOf() until a root canvas or the full screen
 * ends the recursion, then placeAt() does the arithmetic on the way back. Scale is found
 * separately by scaleFactor(), which also applies the shrink of fitted boxes. Nothing is cached,
 * so each query sees the current fields and screen shape.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"

namespace vp {

namespace {
ScreenRect fullScreen() { return ScreenRect{Vec2(0.0f, 0.0f), Canvas::screenSize()}; }

// One component is enough: a vector with only y given still counts as an override.
bool given(Vec2 v) { return !std::isnan(v.x) || !std::isnan(v.y); }

// `own` with the components `over` gives.
Vec2 over(Vec2 own, Vec2 over) {
    // Works per component: own (10, 20) with over (NaN, 5) gives (10, 5).
    return Vec2(std::isnan(over.x) ? own.x : over.x, std::isnan(over.y) ? own.y : over.y);
}
}  // namespace

bool RectPlacement::any() const {
    return given(anchorMin) || given(anchorMax) || given(pivot) || given(anchoredPosition) || given(sizeDelta);
}

RectPlacement UIRect::effectivePlacement() const {
    RectPlacement p{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    if (!Canvas::screenUpright() || !upright.any()) return p;
    p.anchorMin = over(anchorMin, upright.anchorMin);
    p.anchorMax = over(anchorMax, upright.anchorMax);
    p.pivot = over(pivot, upright.pivot);
    p.anchoredPosition = over(anchoredPosition, upright.anchoredPosition);
    p.sizeDelta = over(sizeDelta, upright.sizeDelta);
    return p;
}

ScreenRect UIRect::rectOf(const SceneObject* object) {
    if (!object) return fullScreen();
    // Tested before the object's own UIRect, so an enabled root canvas fills the screen whatever
    // its anchors say.
    if (Canvas* c = object->getComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) return fullScreen();
    if (UIRect* r = object->getComponent<UIRect>()) return r->rect();
    const Transform* p = object->transform().parent();
    // Without a parent or a canvas there is nothing to be placed in; otherwise an object with no
    // UIRect passes on its parent's rectangle.
    if (!p || !Canvas::of(object)) return fullScreen();
    return rectOf(p->object());
}

float UIRect::scaleFactor() const {
    const Canvas* c = Canvas::of(object());
    float scale = c ? c->scaleFactor() : 1.0f;
    if (!c) return scale;
    // The fitted boxes from here up to the canvas, each shrinking what is on it.
    for (const SceneObject* o = object(); o && !o->getComponent<Canvas>(); ) {
        // Climbs to the first fitted box only. That box asks the rectangle above it for its scale,
        // so the recursion multiplies in the shrinks higher up, each once.
        const Transform* p = o->transform().parent();
        if (const UIRect* r = o->getComponent<UIRect>(); r && r->fitMargin >= 0 && p) {
            // The nearest rectangle above (a holder may have none) carries the boxes higher up.
            const UIRect* above = nullptr;
            for (const Transform* t = p; t && !above; t = t->parent()) {
                above = t->object()->getComponent<UIRect>();
                // The canvas object's own UIRect is read before stopping, but the search goes no
                // further up.
                if (t->object()->getComponent<Canvas>()) break;
            }
            const float scaleAbove = above ? above->scaleFactor() : c->scaleFactor();
            return scaleAbove * r->fitShrink(rectOf(p->object()), scaleAbove);
        }
        o = p ? p->object() : nullptr;
    }
    return scale;
}

// With joined anchors, a sizeDelta of 1200x800, a margin of 50 and scale 1, a 1000x2000 parent
// leaves room for 900x1900. The width needs 900/1200 = 0.75 and the height fits, so the result is
// 0.75. The tighter axis decides for both, which keeps the box's proportions.
float UIRect::fitShrink(const ScreenRect& parent, float scaleAbove) const {
    if (!(fitMargin >= 0) || !(scaleAbove > 0)) return 1.0f;
    const RectPlacement p = effectivePlacement();
    const Vec2 need = (parent.size() * (p.anchorMax - p.anchorMin)) + p.sizeDelta * scaleAbove;
    const Vec2 room = parent.size() - Vec2(2.0f * fitMargin * scaleAbove);
    float shrink = 1.0f;
    // An axis with no extent or no room left after the margins has no usable ratio and is left
    // out.
    if (need.x > 0 && room.x > 0) shrink = std::min(shrink, room.x / need.x);
    if (need.y > 0 && room.y > 0) shrink = std::min(shrink, room.y / need.y);
    return shrink;
}

void UIRect::place(ScreenRect& out, Vec2& pivotPos, float& scale) const {
    scale = scaleFactor();
    const SceneObject* o = object();
    if (Canvas* c = o ? o->getComponent<Canvas>() : nullptr; c && c->enabled() && c->isRootCanvas()) {
        out = fullScreen();
        pivotPos = out.min + out.size() * pivot;
        return;
    }
    const Transform* p = o ? o->transform().parent() : nullptr;
    placeIn(p ? rectOf(p->object()) : fullScreen(), scale, out, pivotPos);
}

void UIRect::placeIn(const ScreenRect& parent, float scale, ScreenRect& out, Vec2& pivotPos) const {
    // Skips building a merged placement when the rectangle's own fields apply as they are.
    if (upright.any() && Canvas::screenUpright()) {
        const RectPlacement p = effectivePlacement();
        placeAt(p.anchorMin, p.anchorMax, p.pivot, p.anchoredPosition, p.sizeDelta, parent, scale, out, pivotPos);
        return;
    }
    placeAt(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, parent, scale, out, pivotPos);
}

// Anchors are fractions of the parent and take no scale; pos and delta are reference pixels and
// do. For a parent 0..1000 wide with anchors and pivot at 0.5, pos 100, delta 200 and scale 2, the
// anchor point is 500, the size 400 and the pivot 700, so the rectangle runs from 500 to 900.
void UIRect::placeAt(Vec2 aMinF, Vec2 aMaxF, Vec2 pv, Vec2 pos, Vec2 delta, const ScreenRect& parent, float scale,
                     ScreenRect& out, Vec2& pivotPos) {
    Vec2 aMin = parent.min + parent.size() * aMinF;
    Vec2 aMax = parent.min + parent.size() * aMaxF;
    Vec2 size = (aMax - aMin) + delta * scale;
    pivotPos = aMin + (aMax - aMin) * pv + pos * scale;
    out.min = pivotPos - size * pv;
    out.max = out.min + size;
}

// The scale must already include this box's own shrink, since nothing here applies fitMargin.
ScreenRect UIRect::rectIn(const ScreenRect& parent, float scale) const {
    ScreenRect r;
    Vec2 pv;
    placeIn(parent, scale, r, pv);
    return r;
}

ScreenRect UIRect::rect() const {
    ScreenRect r;
    Vec2 pv;
    float s;
    place(r, pv, s);
    return r;
}

Vec2 UIRect::pivotPosition() const {
    ScreenRect r;
    Vec2 pv;
    float s;
    place(r, pv, s);
    return pv;
}

Vec2 UIRect::size() const {
    ScreenRect r;
    Vec2 pv;
    float s;
    place(r, pv, s);
    // Dividing by the scale undoes the shrink too, so a fitted box reports its size before
    // shrinking.
    return r.size() / s;
}

Vec2 UIRect::screenToLocal(Vec2 screen) const {
    ScreenRect r;
    Vec2 pv;
    float s;
    place(r, pv, s);
    return (screen - pv) / s;
}

Vec2 UIRect::localToScreen(Vec2 local) const {
    ScreenRect r;
    Vec2 pv;
    float s;
    place(r, pv, s);
    return pv + local * s;
}

// Leaves the pivot, the upright placement and fitMargin as they were.
void UIRect::stretchToParent() {
    anchorMin = Vec2(0.0f, 0.0f);
    anchorMax = Vec2(1.0f, 1.0f);
    anchoredPosition = Vec2(0.0f, 0.0f);
    sizeDelta = Vec2(0.0f, 0.0f);
}

VP_REGISTER(RectPlacement) {
    type.VP_FIELD(anchorMin).VP_FIELD(anchorMax).VP_FIELD(pivot).VP_FIELD(anchoredPosition).VP_FIELD(sizeDelta);
}

VP_REGISTER(UIRect) {
    type.base<Component>()
        .VP_FIELD(anchorMin)
        .VP_FIELD(anchorMax)
        .VP_FIELD(pivot)
        .VP_FIELD(anchoredPosition)
        .VP_FIELD(sizeDelta)
        .VP_FIELD(upright)
        .VP_FIELD(fitMargin)
        .VP_METHOD(screenToLocal)
        .VP_METHOD(localToScreen)
        .VP_METHOD(contains)
        .VP_METHOD(pivotPosition)
        .VP_METHOD(size)
        .VP_METHOD(stretchToParent);
}

}  // namespace vp
