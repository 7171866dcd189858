// BossMusicShort: the boss's sting, played once each time the boss comes on.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class BossMusicShort : public vp::Behaviour {
public:
    vp::Ref<vp::AudioSource> BossSound;  // the source (its own object's when unset)
    vp::Ref<vp::AudioClip> BossClip;     // the sting

    // Plays the sting once.
    void onEnable() override;
};

}  // namespace vorthane
