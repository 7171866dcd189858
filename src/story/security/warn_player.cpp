/*
 * Shows and hides one shared HUD line as the player enters and leaves a warning volume.
 * WarnPlayerText must have filled the static AlertTextObj first; until then, entering logs an
 * error and leaving does nothing.
 */
#include "story/security/warn_player.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"

namespace vorthane {

void WarnPlayer::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    vp::Text* text = AlertTextObj.get();
    if (!text) {
        vp::log::error("WarnPlayer: no alert text on the HUD");
        return;
    }
    text->setText(AlertText);
    text->object()->setActive(true);
}

void WarnPlayer::onTriggerExit(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (vp::Text* text = AlertTextObj.get()) text->object()->setActive(false);
}

void WarnPlayerText::awake() {
    // The slot is overwritten without a check, so the last WarnPlayerText to wake decides where
    // warnings appear.
    WarnPlayer::AlertTextObj = alertText;
    if (!alertText) vp::log::error("WarnPlayerText: no alert text named on " + object()->name);
}

VP_REGISTER(WarnPlayer) { type.base<vp::Behaviour>().VP_FIELD(AlertText).VP_STATIC(AlertTextObj); }

VP_REGISTER(WarnPlayerText) { type.base<vp::Behaviour>().VP_FIELD(alertText); }

}  // namespace vorthane
