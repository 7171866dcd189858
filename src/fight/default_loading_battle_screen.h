// DefaultLoadingBattleScreen: the arcade mode's battle loading screen — both fighters' names and
// big portraits and the stage's picture, with music and a sound, while the engine loads.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/fighting/loading_battle_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

class DefaultLoadingBattleScreen : public vp::fighting::LoadingBattleScreen {
public:
    // Played when the screen opens.
    vp::Ref<vp::AudioClip> onLoadSound;
    // Music started when the screen opens.
    vp::Ref<vp::AudioClip> music;
    // Delay of both, in seconds.
    float delayBeforeMusic = 0.1f;
    // Carried; nothing reads them.
    float delayBeforePreload = 0.5f, delayAfterPreload = 0.5f;
    // The fighters' names.
    vp::Ref<vp::Text> namePlayer1, namePlayer2;
    // Carried; not filled.
    vp::Ref<vp::Text> nameStage;
    // The fighters' big portraits.
    vp::Ref<vp::Image> portraitPlayer1, portraitPlayer2;
    // The selected stage's picture.
    vp::Ref<vp::Image> screenshotStage;
    // Stop the running sound effects when the screen opens.
    bool stopPreviousSoundEffectsOnLoad = false;

    // Loading display: music, both fighters, the stage's picture.
    void OnShow() override;
};

}  // namespace vorthane
