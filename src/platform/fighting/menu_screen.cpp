/*
 * Runs a menu from the controls of two players who share one highlight. DoFixedUpdate turns each
 * player's controls into a move and passes it to navigate, which cancels, presses the highlighted
 * option or asks findNeighbour for the next one. The highlight is kept in highlighted_ and
 * mirrored to the event system, so both must change together.
 */
#include "platform/fighting/menu_screen.h"

#include "platform/engine/object.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace vp::fighting {

void MenuScreen::OnShow() {
    FightScreen::OnShow();
    highlightFirst();
}

Selectable* MenuScreen::highlightFirst() {
    highlighted_ = nullptr;
    for (const Ref<Selectable>& option : options)
        if (Selectable* s = option.get(); s && s->isInteractable()) {
            highlighted_ = s;
            eventSystem().setSelected(s->object());
            return s;
        }
    return nullptr;
}

void MenuScreen::DoFixedUpdate(InputBits previous1, InputBits current1, InputBits previous2, InputBits current2) {
    // Player two's move is tried only when player one's did nothing, so one step carries out at
    // most one move.
    if (!navigate(readMenuMove(previous1, current1), nullptr, nullptr, nullptr))
        navigate(readMenuMove(previous2, current2), nullptr, nullptr, nullptr);
}

bool MenuScreen::navigate(const MenuMove& move, AudioClip* moveSound, AudioClip* selectSound, AudioClip* cancelSound) {
    if (!move.any()) return false;
    FightManager* m = FightManager::Instance.get();
    if (move.cancel) {
        if (m) m->playSoundFX(cancelSound);
        if (cancelToMainMenu && m) m->openMainMenu();
        return true;
    }
    Selectable* current = highlighted_.get();
    // An option that is gone or no longer takes presses gives way to the first usable one, and the
    // move then goes on from there.
    if (!current || !current->isInteractable()) current = highlightFirst();
    if (!current) return false;
    if (move.confirm) {
        if (m) m->playSoundFX(selectSound);
        if (auto* button = dynamic_cast<Button*>(current)) button->click();
        return true;
    }
    Vec3 direction{0, 0, 0};
    // On a diagonal press the vertical move wins.
    if (move.verticalPressed) direction = {0, move.vertical, 0};
    else if (move.horizontalPressed) direction = {move.horizontal, 0, 0};
    else return false;
    std::vector<Ref<Selectable>> usable;
    for (const Ref<Selectable>& option : options)
        if (Selectable* s = option.get(); s && s->isInteractable()) usable.push_back(s);
    Selectable* next = findNeighbour(current->object(), direction, usable, m ? m->wrapInput : true);
    // Nothing moved, so no sound plays and the caller may try the other player.
    if (!next || next == current) return false;
    highlighted_ = next;
    eventSystem().setSelected(next->object());
    if (m) m->playSoundFX(moveSound);
    return true;
}

VP_REGISTER(MenuScreen) {
    type.base<FightScreen>().VP_FIELD(options).VP_FIELD(cancelToMainMenu);
}

}  // namespace vp::fighting
