/*
 * Enables an animator in start() if the selected level matches LevelNumber, and disables it again
 * in onDisable().
 */
#include "story/doors/activate_animator_specific_point.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)

namespace vorthane {

void ActivateAnimatorSpecificPoint::start() {
    // An animator on this object replaces the one assigned in the field, which serves only as a
    // fallback.
    if (vp::Animator* own = object()->getComponent<vp::Animator>()) animator = own;
    // The match is exact: level 3 needs 3.0, and a fractional LevelNumber matches no level.
    if (LevelNumber == static_cast<float>(LevelSelection::levelNumber))
        if (vp::Animator* a = animator.get()) a->setEnabled(true);
}

void ActivateAnimatorSpecificPoint::onDisable() {
    if (vp::Animator* a = animator.get()) a->setEnabled(false);
}

VP_REGISTER(ActivateAnimatorSpecificPoint) { type.base<vp::Behaviour>().VP_FIELD(animator).VP_FIELD(LevelNumber); }

}  // namespace vorthane
