/*
 * Turns direction presses into selection moves while this button is selected, and plays sounds for
 * selection and pointer press. It hears input events only between onEnable and onDisable, which
 * must add and remove the same handler. Scene loading comes from the base class.
 */
#include "brawl/stage/ui_button_events_nc.h"

#include "brawl/feedback/audio_player_nc.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"

namespace vorthane {

void UIButtonEventsNC::onEnable() {
    menuOpenTime = static_cast<float>(vp::engine().time().time);
    NCInputManager::onInputEvent.add(this, &UIButtonEventsNC::OnInputEvent);
    if (!inputManager) inputManager = vp::engine().findObjectOfType<NCInputManager>();
    if (selectOnStart) vp::eventSystem().setSelected(object());
}

void UIButtonEventsNC::onDisable() { NCInputManager::onInputEvent.remove(this, &UIButtonEventsNC::OnInputEvent); }

void UIButtonEventsNC::update() {
    vp::EventSystem& events = vp::eventSystem();
    if (inputManager && inputManager->inputType != NCINPUTTYPE::TOUCHSCREEN && !events.selected() && selectOnStart)
        events.setSelected(object());
    const bool selected = events.selected() == object();
    // Sounds only on the change to selected, and not in the first 0.1 s after enabling, so a
    // selection taken on opening stays silent.
    if (selected && !wasSelected_ && vp::engine().time().time - menuOpenTime > 0.1)
        GlobalAudioPlayerNC::PlaySFX(SFXOnButtonSelect);
    // Updated even during the silent time; otherwise the opening selection would sound as soon as
    // it ended.
    wasSelected_ = selected;
}

void UIButtonEventsNC::OnInputEvent(std::string action, NCBUTTONSTATE buttonState) {
    if (buttonState != NCBUTTONSTATE::PRESS || vp::eventSystem().selected() != object()) return;
    vp::Vec2 d(0, 0);
    if (action == "Up") d = {0, 1};
    else if (action == "Down") d = {0, -1};
    else if (action == "Left") d = {-1, 0};
    else if (action == "Right") d = {1, 0};
    else return;
    startRoutine(moveLater(d), "Move");
}

vp::Routine UIButtonEventsNC::moveLater(vp::Vec2 direction) {
    // Without the wait, a neighbour notified later by the same event could find itself selected
    // and move the selection again. The check is repeated because the selection may change during
    // that frame.
    co_await vp::nextFrame();
    if (vp::eventSystem().selected() == object()) vp::eventSystem().move(direction);
}

void UIButtonEventsNC::onPointerDown(const vp::PointerEvent&) { GlobalAudioPlayerNC::PlaySFX(SFXOnButtonPress); }

VP_REGISTER(UIButtonEventsNC) {
    type.base<UISceneLoaderNC>()
        .VP_FIELD(selectOnStart)
        .VP_FIELD(SFXOnButtonPress)
        .VP_FIELD(SFXOnButtonSelect)
        .VP_FIELD(inputManager)
        .VP_FIELD(menuOpenTime);
}

}  // namespace vorthane
