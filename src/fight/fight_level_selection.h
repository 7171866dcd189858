// FightLevelSelection: the arcade ladder — ten stage slots of which the first "totalLevels" are
// open, the current stage marked. A stage button sets the engine's stage and starts the battle
// through the loading screen on the same object; the replay button starts the current stage again.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/fighting/fight_manager.h"
#include "platform/ui/button.h"

namespace vorthane {

class FightLevelSelection : public vp::Behaviour {
public:
    // The ladder's slots.
    static constexpr int kSlots = 10;

    // Lock and open markers of each slot.
    std::vector<vp::Ref<vp::SceneObject>> locks, Unlocks;
    // The stage of each slot (the engine's stage catalogue fills the ones left unset).
    std::vector<vp::Ref<vp::SceneObject>> Stages;
    // Carried; nothing reads it.
    std::vector<vp::Ref<vp::SceneObject>> Characters;
    // The music of each slot.
    std::vector<vp::Ref<vp::AudioClip>> AudioClips;
    // The button of each slot; its fourth child marks the current stage.
    std::vector<vp::Ref<vp::Button>> Buttons;
    // The button sound.
    vp::Ref<vp::AudioClip> SelectSound;

    // Finds the engine's manager on "Vantor Manager" and shows the ladder.
    void start() override;
    // Stage button i: that stage (slot 0 for a number outside 1..9) starts; "ArcadeLevel" = i.
    void LevelSelectionBtn(int i);
    // Starts the current stage ("ArcadeLevel") again after 3 s.
    void SelectBtn();
    // The loading screen on this object starts the battle.
    void DelayInLoading();
    // The button sound.
    void BtnSound();

    // The manager found on the first frame.
    vp::fighting::FightManager* manager() const { return manager_.get(); }

private:
    vp::SceneObject* stageAt(int slot) const;
    vp::Ref<vp::fighting::FightManager> manager_;
};

}  // namespace vorthane
