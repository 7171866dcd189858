// MovementJoystick: the on-screen movement stick. It sits on a UIRect inside a Canvas and reads
// a touch that starts on it (dragged), WASD / arrow keys and the controller stick (through the
// "Horizontal" / "Vertical" axes) and the input layer's held stick (the driver's `stick X Y`).
// Its knob follows the value for the front end to draw.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"

namespace vp {

class MovementJoystick : public Behaviour, public PointerDownHandler, public PointerUpHandler, public DragHandler {
public:
    // Whether the stick takes input at all; off, value() is zero whatever is held.
    bool acceptInput = true;
    // How far (reference px) the knob travels from the centre for a full value.
    float handleRange = 90.0f;
    // Values shorter than this read as zero.
    float deadZone = 0.1f;
    // The knob drawn at the value (found as the child "Knob" when unset).
    Ref<UIRect> knob;

    // The stick's value, -1..1 per axis, length at most 1; zero when disabled, inactive, not
    // accepting input or idle. A touch on the stick wins over the held stick, which wins over
    // keys and axes.
    Vec2 value() const;
    // The devices' value without any stick on the screen (held stick, then keys and axes).
    static Vec2 deviceValue(float deadZone = 0.1f);
    // Sets acceptInput (for scene-configured calls).
    void setAcceptInput(bool accept) { acceptInput = accept; }
    // Whether a touch is holding the stick now.
    bool dragging() const { return touchActive_; }
    // The first stick made that still exists (on or off, shown or hidden), or nullptr.
    static MovementJoystick* first();

    // Leaves the list of sticks.
    void onDestroy() override;

    // Joins the list of sticks; finds the knob child when unset.
    void awake() override;
    // Places the knob at the value.
    void update() override;
    // A lost enable drops the held touch and centres the knob.
    void onDisable() override;
    // A press on the stick starts a drag that sets the value from the rectangle's centre.
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    bool useDragThreshold() const override { return false; }
    void onPointerUp(const PointerEvent& event) override;

private:
    void setTouch(Vec2 screen);
    void placeKnob(Vec2 v);

    bool touchActive_ = false;
    int touchPointer_ = -2;
    Vec2 touchValue_{0.0f, 0.0f};
};

}  // namespace vp
