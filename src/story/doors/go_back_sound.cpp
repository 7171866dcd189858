/*
 * Plays two clips in sequence through one audio source, the second by a named timed call.
 */
#include "story/doors/go_back_sound.h"

#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr double kGoBackDelay = 4.0;

}  // namespace

void GoBackSound::onEnable() {
    vp::AudioSource* source = audiosource.get();
    if (!source) return;
    source->playOneShot(Buzzer);
    invoke("GoBackSoundFunc", kGoBackDelay);
}

void GoBackSound::GoBackSoundFunc() {
    // The source is looked up again because it may have gone during the 4 s wait.
    if (vp::AudioSource* source = audiosource.get()) source->playOneShot(GoBackClip);
}

VP_REGISTER(GoBackSound) {
    type.base<vp::Behaviour>().VP_FIELD(audiosource).VP_FIELD(Buzzer).VP_FIELD(GoBackClip).VP_METHOD(GoBackSoundFunc);
}

}  // namespace vorthane
