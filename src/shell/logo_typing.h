// LogoTyping: the splash logo's sounds, driven by the events of its animation.
#pragma once

#include "platform/animation/animator.h"
#include "platform/engine/behaviour.h"

namespace vorthane {

class LogoTyping : public vp::Behaviour {
public:
    // Set by the blast, cleared at the animation's end; false at launch.
    static inline bool isFirst = false;

    // Copies isFirst into the animator's bool "isFirst".
    void onEnable() override;

    // Typing sound while the animator's "isFirst" is on, else the arrow sound.
    void playTypingEffect();
    // Sets isFirst and plays the blast.
    void playingBlastSoundEffect();
    // Clears isFirst.
    void logoAnimEnd();

private:
    vp::Animator* animator();
};

}  // namespace vorthane
