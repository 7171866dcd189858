// 2D colliders: axis-aligned rectangles in the UI's screen space (bottom-left origin, pixels),
// solid or trigger. A contact with a trigger on either side is reported after each physics step
// through onTriggerEnter2D / onTriggerExit2D, as the 3D triggers are.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_rect.h"

namespace vp {

class Rigidbody2D;

class Collider2D : public Component {
public:
    // Made through addComponent; leaves the 2D world (ending its contacts) when destroyed.
    Collider2D();
    ~Collider2D() override;

    // Sensor only: reports trigger enter / exit. May be switched at run time.
    bool isTrigger = false;
    // The shape's centre moved from its object's centre, in reference pixels of its canvas.
    Vec2 offset{0, 0};

    // The live, simulated 2D body this collider moves with (its object's or an ancestor's), or
    // nullptr.
    Rigidbody2D* attachedRigidbody() const;
    // The rectangle on the screen as its object is placed now.
    virtual ScreenRect screenRect() const = 0;
    // Whether the two rectangles overlap or touch (an empty rectangle, or none, touches nothing).
    bool touches(Collider2D* other) const;

    // A number unique to this collider for the run (orders contacts by creation).
    uint64_t serial() const { return serial_; }

protected:
    // Joins the 2D world when live; leaving it ends every contact at once (exit hooks).
    void liveChanged(bool nowLive) override;

private:
    uint64_t serial_;
};

// A rectangle: its object's UIRect when it has one (or its explicit size), centred on that
// rectangle; on an object without a UIRect, centred on the object's position (x, y as pixels)
// and scaled by its scale. Rotation is not applied.
class BoxCollider2D : public Collider2D {
public:
    // Width and height in reference pixels; zero on either axis takes the UIRect's size there
    // (on an object without one, zero leaves the rectangle empty).
    Vec2 size{0, 0};
    // The rectangle on the screen as its object is placed now.
    ScreenRect screenRect() const override;
};

}  // namespace vp
