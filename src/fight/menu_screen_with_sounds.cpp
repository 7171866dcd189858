/*
 * Runs a network menu from both players' controls and queues its opening sounds on the fight
 * manager.
 */
#include "fight/menu_screen_with_sounds.h"

#include "platform/fighting/fight_manager.h"
#include "platform/fighting/menu_navigation.h"

namespace vorthane {

template <class Base>
void MenuScreenWithSounds<Base>::DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                                               vp::fighting::InputBits previous2, vp::fighting::InputBits current2) {
    // Names FightScreen's version outright, so an override in Base is bypassed and the navigate
    // calls below do the menu's moves.
    this->vp::fighting::FightScreen::DoFixedUpdate(previous1, current1, previous2, current2);
    if (!this->navigate(vp::fighting::readMenuMove(previous1, current1), moveCursorSound.get(), selectSound.get(),
                        cancelSound.get()))
        this->navigate(vp::fighting::readMenuMove(previous2, current2), moveCursorSound.get(), selectSound.get(),
                       cancelSound.get());
}

template <class Base>
void MenuScreenWithSounds<Base>::playOpeningSounds(const char* what) {
    if (vp::fighting::FightManager* m = this->manager(what))
        m->playAfter(delayBeforePlayingMusic, music.get(), onLoadSound.get());
}

// The template bodies live here, so a further base needs its own line here and an extern one in
// the header.
template class MenuScreenWithSounds<vp::fighting::NetworkOptionsScreen>;
template class MenuScreenWithSounds<vp::fighting::RoomMatchScreen>;

}  // namespace vorthane
