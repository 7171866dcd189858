// GoBackSound: when switched on, a buzzer, and 4 s later the go-back call.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class GoBackSound : public vp::Behaviour {
public:
    // Where the two clips play.
    vp::Ref<vp::AudioSource> audiosource;
    vp::Ref<vp::AudioClip> Buzzer;
    vp::Ref<vp::AudioClip> GoBackClip;

    // With a source: Buzzer now, GoBackClip 4 s later.
    void onEnable() override;
    // Plays GoBackClip once (timed call).
    void GoBackSoundFunc();
};

}  // namespace vorthane
