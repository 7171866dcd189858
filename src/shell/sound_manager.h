// SoundManager: the persistent music and sound players and the named clips every screen plays.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class SoundManager : public vp::Behaviour {
public:
    // The registered manager (the first one created).
    static inline vp::Ref<SoundManager> Instance;

    // The audio sources on the first and second child, found when enabled.
    vp::Ref<vp::AudioSource> musicPlayer;
    vp::Ref<vp::AudioSource> soundPlayer;

    // Named clips, configured on the object.
    vp::Ref<vp::AudioClip> menuClip;
    vp::Ref<vp::AudioClip> gamePlayClip;
    vp::Ref<vp::AudioClip> logoTyping;
    vp::Ref<vp::AudioClip> logoArrow;
    vp::Ref<vp::AudioClip> blast;
    vp::Ref<vp::AudioClip> buttonClip;
    vp::Ref<vp::AudioClip> gateOpen;
    vp::Ref<vp::AudioClip> WireBoardLightBeep;
    vp::Ref<vp::AudioClip> LevelComplete;
    vp::Ref<vp::AudioClip> levelFail;
    vp::Ref<vp::AudioClip> accessDenied;
    vp::Ref<vp::AudioClip> accessGranted;
    vp::Ref<vp::AudioClip> rightWireSelection;
    vp::Ref<vp::AudioClip> wrongWireSelection;
    vp::Ref<vp::AudioClip> nobUp;
    vp::Ref<vp::AudioClip> alarm_;
    vp::Ref<vp::AudioClip> lockClip;
    vp::Ref<vp::AudioClip> PointerSound;

    // Registers the first manager and keeps it across scene loads; a later copy destroys itself.
    void awake() override;
    // Finds the two players and applies the stored volumes (0.5 each, stored, when none is saved).
    void onEnable() override;
    void onDestroy() override;

    // Plays buttonClip once on the sound player.
    void playButtonEffect();
    // Plays `clip` once on the sound player.
    void playSoundEffect(vp::AudioClip* clip);
    // Sets the volume (0..1) of the mixer group the music player feeds and stores it under
    // "MusicVolume"; a value that is not a number is refused.
    void setMusicSourceVolume(float volume);
    // Sets the volume of the sound player's mixer group (every effect in it) and stores it
    // under "SoundVolume".
    void setSoundSourceVolume(float volume);

private:
    bool duplicate_ = false;
};

}  // namespace vorthane
