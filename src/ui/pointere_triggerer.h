// PointereTriggerer: on a story HUD button. Released, the player's animator goes back to its
// default state `timeDelay` seconds later, unless the button is pressed again first.
#pragma once

#include "platform/animation/animator.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_event.h"

namespace vorthane {

class PointereTriggerer : public vp::Behaviour, public vp::PointerDownHandler, public vp::PointerUpHandler {
public:
    // The player's animator (taken on the first frame).
    vp::Ref<vp::Animator> _anim;
    // Seconds of game time after a release.
    float timeDelay = 0.5f;

    // Takes the story player's animator.
    void start() override;
    // A press keeps the animation: the pending reset is dropped.
    void onPointerDown(const vp::PointerEvent& event) override;
    // A release starts the wait for the reset.
    void onPointerUp(const vp::PointerEvent& event) override;

private:
    vp::Routine delay();
};

}  // namespace vorthane
