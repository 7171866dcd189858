// ModeSelectionScript: the mode-selection screen (scene 3): the story, secret and arcade buttons,
// the two locks with their texts and the unlock effect while "Levels" sits on a bound.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace vorthane {

class ModeSelectionScript : public vp::Behaviour {
public:
    // "Levels" as the screen read it when it opened.
    static inline int levelNumber = 0;

    // Lock covers, mode buttons and lock texts of the secret and arcade modes.
    vp::Ref<vp::SceneObject> SecretModeLockObject;
    vp::Ref<vp::SceneObject> ArcadeModeLockObject;
    vp::Ref<vp::Button> SecretModeButton;
    vp::Ref<vp::Button> ArcadeModeButton;
    vp::Ref<vp::Text> SecretModeInfo;
    vp::Ref<vp::Text> ArcadeModeInfo;
    // Unlock effects of the secret (1) and arcade (2) modes, and their sound.
    vp::Ref<vp::ParticleEffect> Particles1;
    vp::Ref<vp::ParticleEffect> Particles2;
    vp::Ref<vp::AudioSource> UnlockSound;
    vp::Ref<vp::AudioClip> UnlockSoundClip;

    // Reads "Levels" and locks or opens the two modes against their remote bounds.
    void awake() override;
    // Top banner, gameplay music, and the unlock effect of a mode whose bound "Levels" sits on.
    void start() override;

    // Story mode: "Mode" 0 and the next scene.
    void StoryModeBtn();
    // Secret mode: the content panel when the content is missing, else "Mode" 1 and scene 7.
    void SecretModeBtn();
    // Arcade mode: the same test, else "Mode" 2, scene 8 and the music paused.
    void ArcadeModeBtn();
    // Back to "MainMenu", with the button sound.
    void BackBtnClicked();

    // "Complete " + bound + " Levels From Story Mode To Unlock".
    static std::string lockText(int bound);
};

}  // namespace vorthane
