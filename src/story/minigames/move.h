// Move: the lock pick. It slides between two markers on its own, eased by a curve picked at
// random for each sweep, and every tap (or the jump key, the controller's A, the stick pushed
// up) makes it jump towards a height marker and fall back; the slide waits during a jump.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/curve.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class Move : public vp::Behaviour {
public:
    // Easing curves of the sideways slide; one is picked at random for each sweep.
    std::vector<vp::Curve> Behavior;
    // The easing of the jump.
    vp::Curve VerticalBehavior;
    // The two ends of the slide and the marker whose height is the top of the jump.
    vp::Ref<vp::SceneObject> startPos;
    vp::Ref<vp::SceneObject> EndPos;
    vp::Ref<vp::SceneObject> heightPos;
    // Slide and jump parameter change per second.
    float SpeedMultiplayer = 0.35f;
    float VSpeedMultiplayer = 3;
    // Index of the current easing curve.
    int random = 0;

    // Picks the first curve and remembers the pick's resting height.
    void start() override;
    // Slides or jumps one frame's worth, then starts a jump anew on a press.
    void update() override;

    // Whether a jump is under way.
    bool jumping() const { return VerticalMove; }
    // The slide parameter (0..1) and the jump parameter (0..1).
    float slide() const { return t; }
    float jump() const { return u; }

private:
    void pickCurve();
    bool jumpPressed();

    bool VerticalMove = false;
    float initY = 0;
    float t = 0;
    float u = 0;
    float reverse = 1;
    float up = 1;
    bool stickUp_ = false;
};

}  // namespace vorthane
