// UIElement: the base of everything a canvas draws (images, raw images, texts). An element with
// raycastTarget on takes the pointer over its rectangle, whatever its colour or alpha.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_rect.h"

namespace vp {

class UIElement : public Component {
public:
    // The element's own colour.
    Color color;
    // Whether the element takes the pointer over its rectangle.
    bool raycastTarget = true;

    // The rectangle in screen pixels (the object's UIRect, or the one it inherits).
    ScreenRect rect() const { return UIRect::rectOf(object()); }
    // The colour a button's state lays over `color` (white when none).
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // The colour to draw: color x tint, alpha also x the enclosing canvas groups' alpha.
    Color drawColor() const;
    // drawColor() under canvas groups whose combined alpha (CanvasGroup::stateOf) is `groupAlpha`.
    Color drawColorIn(float groupAlpha) const {
        return Color{color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
    }
    // Live, a raycast target, inside an enabled canvas and not under a group that lets the
    // pointer through: whether it can take the pointer at all.
    bool takesPointer() const;

protected:
    explicit UIElement(bool raycastByDefault) : raycastTarget(raycastByDefault) {}

private:
    Color tint_;
};

}  // namespace vp
