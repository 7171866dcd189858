/*
 * Polls the store each frame for a reason why it cannot save, and shows that reason once.
 */
#include "services/save_notice.h"

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace vorthane {

bool SaveNotice::Shown = false;

void SaveNotice::update() {
    if (Shown) return;
    const std::string& reason = vp::prefs().unsavedReason();
    if (reason.empty()) return;
    // Set before the panel is looked up, so a scene without one logs the error once instead of on
    // every frame.
    Shown = true;
    const std::string text = "Your progress cannot be saved: " + reason +
                             ". What you do now is kept while the game runs and saved as soon as it can be.";
    if (vp::Text* message = Message.get()) message->setText(text);
    if (vp::SceneObject* panel = Panel.get()) panel->setActive(true);
    else vp::log::error("SaveNotice: no Panel configured; " + text);
}

VP_REGISTER(SaveNotice) { type.base<vp::Behaviour>().VP_FIELD(Panel).VP_FIELD(Message); }

}  // namespace vorthane
