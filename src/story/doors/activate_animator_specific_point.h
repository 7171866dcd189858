// ActivateAnimatorSpecificPoint: an animation that plays only on one level (its animator is
// switched on there, and off whenever this is disabled).
#pragma once

#include "platform/animation/animator.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class ActivateAnimatorSpecificPoint : public vp::Behaviour {
public:
    // The animator (the one on this object, when it has one).
    vp::Ref<vp::Animator> animator;
    // The level on which it plays.
    float LevelNumber = 0;

    // Takes its own object's animator; enables it on its level.
    void start() override;
    // Disables the animator.
    void onDisable() override;
};

}  // namespace vorthane
