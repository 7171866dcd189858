/*
 * Fills the loading display shown before a battle. OnShow opens the base screen, fetches the fight
 * manager, starts the sounds, then copies portraits, names and the stage's picture from the
 * manager's data into whichever widgets are set. It only reads the choices, so both fighters and
 * the stage must be settled before the screen opens.
 */
#include "fight/default_loading_battle_screen.h"

#include "platform/animation/animator.h"
#include "platform/engine/object.h"
#include "platform/fighting/fight_manager.h"
#include "platform/fighting/fight_stage.h"
#include "platform/reflect/registry.h"

namespace vorthane {

using vp::fighting::FightManager;

void DefaultLoadingBattleScreen::OnShow() {
    LoadingBattleScreen::OnShow();
    FightManager* m = manager("loading display skipped");
    if (!m) return;
    if (stopPreviousSoundEffectsOnLoad) m->stopSounds();
    m->playAfter(delayBeforeMusic, music.get(), onLoadSound.get());
    // Each side's fighter: the chosen one, and for a CPU without a choice the stage's opponent.
    const auto& fighters = m->fighters();
    for (int player = 1; player <= 2; ++player) {
        int fighter = m->chosenFighter(player);
        if (fighter < 0 && player == 2 && m->battleCpuLevel() >= 0) fighter = m->opponentFighter();
        // Only player 2 gets the fallback above. An index still below 0 or past the list skips
        // that side, so its portrait and name stay as they were: with 8 fighters, 0 to 7 pass and
        // 8 does not.
        if (fighter < 0 || fighter >= static_cast<int>(fighters.size())) continue;
        if (vp::Image* p = (player == 1 ? portraitPlayer1 : portraitPlayer2).get()) p->setSprite(fighters[fighter].portrait);
        if (vp::Text* t = (player == 1 ? namePlayer1 : namePlayer2).get()) t->setText(fighters[fighter].name);
    }
    vp::Image* shot = screenshotStage.get();
    if (m->selectedStage.prefab && shot) {
        if (const vp::fighting::FightStage* stage = m->selectedStageData()) {
            shot->sprite = stage->screenshot;
            shot->color = stage->screenshotColor;
        }
        // In story mode the picture's animator is switched off, even if no stage data was found.
        if (vp::Animator* a = shot->object()->getComponent<vp::Animator>()) a->setEnabled(!m->storyMode);
    }
}

VP_REGISTER(DefaultLoadingBattleScreen) {
    type.base<vp::fighting::LoadingBattleScreen>()
        .VP_FIELD(onLoadSound)
        .VP_FIELD(music)
        .VP_FIELD(delayBeforeMusic)
        .VP_FIELD(delayBeforePreload)
        .VP_FIELD(delayAfterPreload)
        .VP_FIELD(namePlayer1)
        .VP_FIELD(namePlayer2)
        .VP_FIELD(nameStage)
        .VP_FIELD(portraitPlayer1)
        .VP_FIELD(portraitPlayer2)
        .VP_FIELD(screenshotStage)
        .VP_FIELD(stopPreviousSoundEffectsOnLoad);
}

}  // namespace vorthane
