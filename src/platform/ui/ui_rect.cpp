#include "platform/ui/ui_rect.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"

namespace vp {

namespace {
ScreenRect fullScreen() { return ScreenRect{Vec2(0.0f, 0.0f), Canvas::screenSize()}; }
}  // namespace

ScreenRect UIRect::rectOf(const SceneObject* object) {
    if (!object) return fullScreen();
    if (Canvas* c = object->getComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) return fullScreen();
    if (UIRect* r = object->getComponent<UIRect>()) return r->rect();
    const Transform* p = object->transform().parent();
    if (!p || !Canvas::of(object)) return fullScreen();
    return rectOf(p->object());
}

float UIRect::scaleFactor() const {
    const Canvas* c = Canvas::of(object());
    return c ? c->scaleFactor() : 1.0f;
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
    Vec2 aMin = parent.min + parent.size() * anchorMin;
    Vec2 aMax = parent.min + parent.size() * anchorMax;
    Vec2 size = (aMax - aMin) + sizeDelta * scale;
    pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition * scale;
    out.min = pivotPos - size * pivot;
    out.max = out.min + size;
}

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

void UIRect::stretchToParent() {
    anchorMin = Vec2(0.0f, 0.0f);
    anchorMax = Vec2(1.0f, 1.0f);
    anchoredPosition = Vec2(0.0f, 0.0f);
    sizeDelta = Vec2(0.0f, 0.0f);
}

VP_REGISTER(UIRect) {
    type.base<Component>()
        .VP_FIELD(anchorMin)
        .VP_FIELD(anchorMax)
        .VP_FIELD(pivot)
        .VP_FIELD(anchoredPosition)
        .VP_FIELD(sizeDelta)
        .VP_METHOD(screenToLocal)
        .VP_METHOD(localToScreen)
        .VP_METHOD(contains)
        .VP_METHOD(pivotPosition)
        .VP_METHOD(size)
        .VP_METHOD(stretchToParent);
}

}  // namespace vp
