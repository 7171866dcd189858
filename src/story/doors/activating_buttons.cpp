#include "story/doors/activating_buttons.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)

namespace vorthane {

void ActivatingButtons::onEnable() {
    const int level = LevelSelection::levelNumber;
    if (LevelNumber == level && isCheck) {
        object()->setActive(false);
        isCheck = false;
        return;
    }
    if (LevelNumber != level) isCheck = false;
    if (level < LevelNumber) {
        object()->setActive(false);
        return;
    }
    // The tutorial belongs to the controls' own behaviour; a control without one has none.
    if (level == 0) vp::engine().sendMessage(object(), "PlayTutorial");
}

VP_REGISTER(ActivatingButtons) { type.base<vp::Behaviour>().VP_FIELD(LevelNumber).VP_FIELD(isCheck); }

}  // namespace vorthane
