// UIRect: where a UI object sits, anchored inside its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) fix a box in the parent; sizeDelta grows it, the pivot
// (0..1 of the own rectangle) is the point placed at the anchors' pivot point plus
// anchoredPosition. anchoredPosition and sizeDelta are in reference pixels of the canvas; the
// resulting rectangle is in screen pixels, origin bottom-left, +Y up (as the input model's
// pointer). A root canvas's rectangle is the whole screen.
//
// On an upright screen (taller than wide) a rectangle may sit elsewhere: every field its `upright`
// placement gives replaces the landscape one there, so a row of a wide screen can stand as a column
// of a tall one, in data, without the code that drives the screen knowing.
#pragma once

#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vp {

class Canvas;

// An axis-aligned rectangle in screen pixels; holds points with min <= p < max.
struct ScreenRect {
    Vec2 min{0.0f, 0.0f};
    Vec2 max{0.0f, 0.0f};

    // Width and height.
    Vec2 size() const { return max - min; }
    // The middle point.
    Vec2 centre() const { return (min + max) * 0.5f; }
    // Whether `p` lies inside (min edges included, max edges not).
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    bool operator==(const ScreenRect&) const = default;
};

// A placement that overrides a UIRect's fields where given; a value left out (NaN) keeps the
// rectangle's own. A record, so scene files write only what changes:
// "upright": {"anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [200, -160]}.
struct RectPlacement {
    static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
    Vec2 anchorMin{kKeep, kKeep};
    Vec2 anchorMax{kKeep, kKeep};
    Vec2 pivot{kKeep, kKeep};
    Vec2 anchoredPosition{kKeep, kKeep};
    Vec2 sizeDelta{kKeep, kKeep};

    // Whether any field is given.
    bool any() const;
};

class UIRect : public Component {
public:
    // Lower-left and upper-right anchors, as fractions of the parent's rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of the own rectangle that anchoredPosition places, as fractions of its size.
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' pivot point, in reference pixels.
    Vec2 anchoredPosition{0.0f, 0.0f};
    // The size beyond the anchors' box, in reference pixels (the whole size with joined anchors).
    Vec2 sizeDelta{100.0f, 100.0f};
    // Where the rectangle sits instead while the screen is upright (fields left out stay as above).
    RectPlacement upright;
    // 0 or more: a box that would not fit inside its parent with this margin (reference pixels)
    // on every side shrinks, with everything on it, until it does (a dialog made for a wide screen
    // on an upright one). Negative: never shrinks.
    float fitMargin = -1;

    // The rectangle in screen pixels, from the parent chain up to the canvas.
    ScreenRect rect() const;
    // rect() of an object that is not a root canvas, from its parent's rectangle `parent` and
    // `scale` (its scaleFactor()) already known: for walks that hand rectangles down a tree.
    ScreenRect rectIn(const ScreenRect& parent, float scale) const;
    // The pivot's position in screen pixels.
    Vec2 pivotPosition() const;
    // A screen point in this rectangle's own space: reference pixels from the pivot.
    Vec2 screenToLocal(Vec2 screen) const;
    // A point of this rectangle's own space (reference pixels from the pivot) on the screen.
    Vec2 localToScreen(Vec2 local) const;
    // Whether the screen point lies inside the rectangle.
    bool contains(Vec2 screen) const { return rect().contains(screen); }
    // The rectangle's size in reference pixels.
    Vec2 size() const;
    // Screen pixels per reference pixel here: the enclosing canvas's (1 outside any canvas) times
    // the shrink of every fitted box from this one up.
    float scaleFactor() const;
    // How much this box shrinks to fit `parent` (screen pixels) when the scale above it is
    // `scaleAbove`: 1 unless fitMargin asks for it and the box is too big.
    float fitShrink(const ScreenRect& parent, float scaleAbove) const;
    // Sets both anchors to fill the parent, with no margins.
    void stretchToParent();

    // The screen rectangle of any object: its UIRect's, the screen for a root canvas or an object
    // outside any canvas, else its parent's.
    static ScreenRect rectOf(const SceneObject* object);

    // The anchors, pivot, position and size in force on the current screen's shape.
    RectPlacement effectivePlacement() const;

private:
    // The placement maths shared by rect() and the conversions.
    void place(ScreenRect& out, Vec2& pivotPos, float& scale) const;
    // The placement inside a known parent rectangle at a known scale.
    void placeIn(const ScreenRect& parent, float scale, ScreenRect& out, Vec2& pivotPos) const;
    // The maths itself, for one set of anchors, pivot, position and size.
    static void placeAt(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta,
                        const ScreenRect& parent, float scale, ScreenRect& out, Vec2& pivotPos);
};

}  // namespace vp
