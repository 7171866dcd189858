#include "story/level/level_end_totals.h"

#include <string>

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"

namespace vorthane {

void LevelEndTotals::onEnable() {
    if (vp::Text* t = cashText.get()) t->setText(std::to_string(vp::prefs().getInt(keys::kCash)));
    if (vp::Text* t = expText.get()) t->setText(std::to_string(vp::prefs().getInt(keys::kExp)));
}

VP_REGISTER(LevelEndTotals) {
    type.base<vp::Behaviour>().VP_FIELD(cashText).VP_FIELD(expText);
}

}  // namespace vorthane
