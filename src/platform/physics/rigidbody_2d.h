// Rigidbody2D: a kinematic 2D body. The 2D colliders on its object and its children move as one
// with it: they never touch each other, and the body's object hears their trigger contacts too.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"

namespace vp {

class Rigidbody2D : public Component {
public:
    // Leaves the list of live bodies.
    ~Rigidbody2D() override;

    // Whether its colliders take part in contacts at all (off: every contact of theirs ends at
    // the next physics step).
    bool simulated = true;
    // Reference pixels per second the body moves by at each physics step, before contacts are
    // worked out (its UIRect's anchoredPosition, else its object's x and y). Kinematic: no
    // gravity and no forces.
    Vec2 velocity{0, 0};

    // Moves the body by velocity for `dt` seconds (the 2D system calls it every physics step).
    void advance(float dt);

    // Every live body, in the order they came on.
    static LiveList<Rigidbody2D>::Walk liveBodies();

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live 2D bodies
};

}  // namespace vp
