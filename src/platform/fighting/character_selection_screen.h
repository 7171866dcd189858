// CharacterSelectionScreen: the engine's fighter selection. It owns the list of selectable
// fighters, each player's hover index and the moves on: a choice is recorded with the manager,
// and once both sides have a fighter the stage selection opens.
#pragma once

#include <vector>

#include "platform/fighting/fight_screen.h"

namespace vp::fighting {

class CharacterSelectionScreen : public FightScreen {
public:
    // The selectable fighters by catalogue index, in grid order (empty: the whole catalogue).
    std::vector<int> selectableCharacters;
    // Each player's hovered entry of the list.
    int p1HoverIndex = 0, p2HoverIndex = 0;
    // Seconds between the second choice and the stage selection.
    float delayBeforeStageSelection = 0.6f;

    // How many fighters can be chosen.
    int selectableCount() const;
    // The catalogue index of list entry `characterIndex`, or -1 outside the list.
    int fighterAt(int characterIndex) const;
    // The player whose turn it is with one player on the keys: 1 until player 1 chose, then 2.
    int currentPlayer() const;
    // Whether the screen is closing (hover changes are ignored then).
    bool closing() const { return closing_; }

    // Opening: clears both choices and the closing flag.
    void OnShow() override;
    // Closing.
    void OnHide() override;
    // Records `player`'s hover index.
    virtual void SetHoverIndex(int player, int characterIndex);
    // Records `player`'s choice of list entry `characterIndex`; with both sides chosen (player 2
    // is the CPU's when it is one) the stage selection follows.
    virtual void OnCharacterSelectionAllowed(int characterIndex, int player);
    // Chooses the hovered fighter for `player` (nothing when it already chose).
    void selectCharacter(int player);
    // Takes back `player`'s choice; with none to take back the main menu opens.
    void deselectCharacter(int player);
    // Opens the stage selection (after its delay) unless the screen is already closing.
    void goToStageSelection();

private:
    bool closing_ = false;
};

}  // namespace vp::fighting
