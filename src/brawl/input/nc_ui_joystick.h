// NCUIJoystick: a small on-screen stick of its own. A touch on its background moves the knob;
// posInput is the knob's place over half the background, length at most 1, zero when let go.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"

namespace vorthane {

class NCUIJoystick : public vp::Behaviour, public vp::PointerDownHandler, public vp::PointerUpHandler, public vp::DragHandler {
public:
    vp::Ref<vp::UIRect> handle;          // where touches are measured (this object's rectangle when unset)
    vp::Vec2 posInput{0, 0};             // the stick's value
    vp::Ref<vp::Image> ImgJoystickBG;    // the background (this object's image)
    vp::Ref<vp::Image> ImgJoystick;      // the knob (the first child's image)

    // Finds the background and the knob.
    void start() override;
    // A press is a drag to that point.
    void onPointerDown(const vp::PointerEvent& event) override { onDrag(event); }
    // Sets posInput from the pointer and moves the knob there.
    void onDrag(const vp::PointerEvent& event) override;
    bool useDragThreshold() const override { return false; }
    // Back to the centre.
    void onPointerUp(const vp::PointerEvent& event) override;
};

}  // namespace vorthane
