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

    // Moves the content by the drag's horizontal movement, kept inside minX..maxX.
    void onDrag(const vp::PointerEvent& event) override;
    // Puts the content at x (clamped), as a drag would.
    void scrollTo(float x);
};

}  // namespace vorthane
