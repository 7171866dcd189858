// MenuScreen: a screen of the engine that is a column of options (the main menu, the network
// menus): the controls move the highlight, confirm presses the highlighted option, cancel goes
// back to the main menu (or does nothing on the main menu itself).
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/fighting/fight_screen.h"
#include "platform/fighting/menu_navigation.h"
#include "platform/ui/selectable.h"

namespace vp {


namespace fighting {

class MenuScreen : public FightScreen {
public:
    // The options, in order (the highlight moves among the interactable ones).
    std::vector<Ref<Selectable>> options;
    // Whether cancel goes back to the main menu.
    bool cancelToMainMenu = true;

    // Highlights the first option that takes presses.
    void OnShow() override;
    // Both players' controls run the menu.
    void DoFixedUpdate(InputBits previous1, InputBits current1, InputBits previous2, InputBits current2) override;

    // The engine's standard navigation of one player's move over the options, with the sounds
    // of a move, a choice and a cancel; true when the move did something.
    bool navigate(const MenuMove& move, AudioClip* moveSound, AudioClip* selectSound, AudioClip* cancelSound);
    // Highlights the first option that takes presses; nullptr when none does.
    Selectable* highlightFirst();
    // The highlighted option, or nullptr.
    Selectable* highlighted() const { return highlighted_.get(); }

protected:
    Ref<Selectable> highlighted_;
};

}  // namespace fighting
}  // namespace vp
