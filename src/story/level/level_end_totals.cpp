/*
 * Keeps two texts in step with the saved totals by polling: enabling writes both, then each frame
 * reads the store and rewrites only a text whose number has changed.
 */
#include "story/level/level_end_totals.h"

#include <string>

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

void LevelEndTotals::onEnable() { refresh(true); }

void LevelEndTotals::update() { refresh(false); }

void LevelEndTotals::refresh(bool always) {
    const int cash = vp::prefs().getInt(keys::kCash);
    const int exp = vp::prefs().getInt(keys::kExp);
    // Without the forced write, a saved 0 would equal the initial shownCash_ and leave the text
    // untouched.
    if (always || cash != shownCash_)
        if (vp::Text* t = cashText.get()) t->setText(std::to_string(cash));
    if (always || exp != shownExp_)
        if (vp::Text* t = expText.get()) t->setText(std::to_string(exp));
    shownCash_ = cash;
    shownExp_ = exp;
}

VP_REGISTER(LevelEndTotals) {
    type.base<vp::Behaviour>().VP_FIELD(cashText).VP_FIELD(expText);
}

}  // namespace vorthane
