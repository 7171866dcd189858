// EdgePointer: an arrow on the screen's edge that points at a world object while that object is
// out of sight (off the main camera's picture or behind it), and hides while it is in view. With a
// frame, the same on the rim of a camera's picture shown on the HUD (the minimap). Its UIRect
// gives only the arrow's size; where it stands is worked out every frame.
#pragma once

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_element.h"

namespace vp {

class SceneObject;

// Where an edge arrow goes on a picture.
struct EdgePlacement {
    bool shown = false;    // false: the target is in view (or there is none)
    Vec2 centre{0, 0};     // the arrow's centre, screen pixels
    float angle = 0.0f;    // the direction it points, radians anticlockwise from +X
};

class EdgePointer : public UIElement {
public:
    // Not a pointer target: it only shows the way.
    EdgePointer() : UIElement(false) {}

    // What it points at; none hides it.
    Ref<SceneObject> target;
    // The HUD picture whose rim the arrow keeps to: an object with a RawImage showing the texture
    // a camera renders into (the minimap's view), seen through that camera. None: the screen, as
    // the main camera sees it. Hidden while the frame is inactive or no camera draws its texture.
    Ref<SceneObject> frame;
    // The arrow's centre keeps this far from the screen's (or the frame's) edges (reference pixels).
    float margin = 110.0f;
    // The target counts as in view while its point lies this far inside the edges (reference
    // pixels): an arrow never sits on top of what it points at.
    float inViewInset = 40.0f;

    // Where the arrow goes for a target at clip coordinates `clip` on a `screen`-sized picture,
    // with `margin` and `inset` in screen pixels. A point behind the camera (w <= 0) is
    // mirrored, so the arrow points the way to turn.
    static EdgePlacement place(Vec4 clip, Vec2 screen, float margin, float inset);
    // The placement for the main camera and the current screen (or the frame's camera and the
    // frame's rectangle, still in screen pixels), or not shown without a target, a camera or a
    // live element.
    EdgePlacement placement() const;
};

}  // namespace vp
