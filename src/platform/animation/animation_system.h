// The animation system: every live Animator and ClipAnimation, advanced once a frame in the
// animation phase (after routines and timed calls, before lateUpdate).
#pragma once

#include <vector>

#include "platform/engine/handle.h"

namespace vp {

class Animator;
class ClipAnimation;

class AnimationSystem {
public:
    // Called by the components as they come live / stop being live.
    void add(Animator* animator);
    void remove(Animator* animator);
    void add(ClipAnimation* player);
    void remove(ClipAnimation* player);

    // Advances every live clip player, then every live animator, in the order they came live,
    // by the frame's game time (real time for those that ask for it).
    void update();

    // Live players (tests, the driver).
    size_t animatorCount() const;
    size_t clipPlayerCount() const;

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ClipAnimation>> players_;
};

// The process-wide animation system.
AnimationSystem& animation();
// Adds the animation system to the frame (Phase::Animation); safe to call again.
void installAnimation();

}  // namespace vp
