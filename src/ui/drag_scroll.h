// DragScroll: lets a finger drag a wide row of content sideways inside its viewport (the level
// cells), so every cell can be reached whatever the screen shows at first.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_event.h"

namespace vorthane {

class DragScroll : public vp::Behaviour, public vp::DragHandler {
public:
    // The object whose rectangle (and local x) the drag moves.
    vp::Ref<vp::SceneObject> content;
    // The x range, in reference pixels, the content may be dragged within.
    float minX = -1468;
    float maxX = 1468;
    // The viewport width, in reference pixels, minX..maxX are set for. A viewport of another
    // width (an upright screen's) widens or narrows the range by half the difference at each end,
    // so the first and last cells still line up with the viewport's edges. 0 keeps the range.
    float designWidth = 0;

    // Moves the content by the drag's horizontal movement, kept inside the range.
    void onDrag(const vp::PointerEvent& event) override;
    // Puts the content at x (clamped to the range in force), as a drag would.
    void scrollTo(float x);
    // The lower and upper ends of the range in force on the current screen.
    float currentMinX() const;
    float currentMaxX() const;
    // A position set for the design width (a level's stored place) at the same point of the
    // range in force.
    float fromDesign(float x) const;

private:
    // How far each end of the range moves for the viewport's current width.
    float widening() const;
};

}  // namespace vorthane
