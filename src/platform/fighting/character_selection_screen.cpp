/*
 * Turns hovering, choosing and taking back into fighter choices that the manager holds, with -1
 * for no choice. A choice goes from a list entry through fighterAt to a catalogue index, is stored
 * with the manager, and may then complete the selection and lead to goToStageSelection. The
 * closing_ flag is raised there and on hiding, and blocks further hovers, choices and take-backs
 * until OnShow clears it.
 */
#include "platform/fighting/character_selection_screen.h"

#include "platform/engine/log.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

// With no manager the catalogue counts as empty, so an empty list gives 0, while a filled list
// still gives its own size.
int CharacterSelectionScreen::selectableCount() const {
    const FightManager* m = FightManager::Instance.get();
    const int catalogue = m ? static_cast<int>(m->fighters().size()) : 0;
    if (selectableCharacters.empty()) return catalogue;
    return static_cast<int>(selectableCharacters.size());
}

// Checks twice: the entry against the list, then the fighter it names against the catalogue. With
// the list {4, 2} and five fighters, entry 0 gives 4, entry 1 gives 2 and entry 2 gives -1.
int CharacterSelectionScreen::fighterAt(int characterIndex) const {
    if (characterIndex < 0 || characterIndex >= selectableCount()) return -1;
    const int fighter = selectableCharacters.empty() ? characterIndex : selectableCharacters[characterIndex];
    const FightManager* m = FightManager::Instance.get();
    return m && fighter >= 0 && fighter < static_cast<int>(m->fighters().size()) ? fighter : -1;
}

int CharacterSelectionScreen::currentPlayer() const {
    const FightManager* m = FightManager::Instance.get();
    return m && m->chosenFighter(1) >= 0 ? 2 : 1;
}

void CharacterSelectionScreen::OnShow() {
    closing_ = false;
    if (FightManager* m = manager("choices not cleared")) {
        m->setChosenFighter(1, -1);
        m->setChosenFighter(2, -1);
    }
    FightScreen::OnShow();
}

void CharacterSelectionScreen::OnHide() {
    closing_ = true;
    FightScreen::OnHide();
}

void CharacterSelectionScreen::SetHoverIndex(int player, int characterIndex) {
    if (closing_) return;
    (player == 2 ? p2HoverIndex : p1HoverIndex) = characterIndex;
}

void CharacterSelectionScreen::OnCharacterSelectionAllowed(int characterIndex, int player) {
    FightManager* m = manager("choice skipped");
    if (!m || closing_) return;
    const int fighter = fighterAt(characterIndex);
    if (fighter < 0) {
        log::error("CharacterSelectionScreen: no fighter at " + std::to_string(characterIndex) + ", choice skipped");
        return;
    }
    // Stored before the test below, which reads both choices back from the manager and so must see
    // this one.
    m->setChosenFighter(player, fighter);
    // The story's opponents come from its stages: player 1's choice is the last one.
    if (m->chosenFighter(1) >= 0 && (m->chosenFighter(2) >= 0 || m->storyMode)) goToStageSelection();
}

// An existing choice has to be taken back before another can be made here; the closing check is
// left to OnCharacterSelectionAllowed.
void CharacterSelectionScreen::selectCharacter(int player) {
    const FightManager* m = FightManager::Instance.get();
    if (!m || m->chosenFighter(player) >= 0) return;
    OnCharacterSelectionAllowed(player == 2 ? p2HoverIndex : p1HoverIndex, player);
}

// Each call goes back one step at most: the player's own choice first, then player 1's when player
// 2 has no human, then the main menu.
void CharacterSelectionScreen::deselectCharacter(int player) {
    FightManager* m = manager("deselect skipped");
    if (!m || closing_) return;
    if (m->chosenFighter(player) >= 0) {
        m->setChosenFighter(player, -1);
        return;
    }
    // With one player on the keys, taking back goes from player 2's choice to player 1's.
    if (player == 2 && m->chosenFighter(1) >= 0 && (m->player2IsCpu || m->storyMode)) {
        m->setChosenFighter(1, -1);
        return;
    }
    // The menu opens only when neither side has a choice, so one of two human players cannot leave
    // while the other's choice stands. Player 2's call does nothing here against the CPU or in
    // story mode.
    if (player == 1 || !(m->player2IsCpu || m->storyMode)) {
        if (m->chosenFighter(1) < 0 && m->chosenFighter(2) < 0) m->openMainMenu();
    }
}

void CharacterSelectionScreen::goToStageSelection() {
    FightManager* m = manager("stage selection skipped");
    if (!m || closing_) return;
    // Raised before the delay, so a second call returns above and the choices hold still while the
    // action waits.
    closing_ = true;
    // The Ref is looked up again when the delay ends, as the manager may be gone by then.
    Ref<FightManager> manager = m;
    m->delayedAction(delayBeforeStageSelection, [manager] {
        if (FightManager* live = manager.get()) live->openStageSelection();
    });
}

VP_REGISTER(CharacterSelectionScreen) {
    type.base<FightScreen>()
        .VP_FIELD(selectableCharacters)
        .VP_FIELD(p1HoverIndex)
        .VP_FIELD(p2HoverIndex)
        .VP_FIELD(delayBeforeStageSelection)
        .VP_METHOD(selectableCount)
        .VP_METHOD(currentPlayer)
        .VP_METHOD(goToStageSelection);
}

}  // namespace vp::fighting
