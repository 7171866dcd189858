/*
 * Tells the companion to follow once the player enters the trigger. A companion found by search is
 * kept in the field, so later entries skip the search; if none is found, an error is logged.
 */
#include "story/doors/companion_state_change.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"

namespace vorthane {

void CompanionStateChange::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (!companion) companion = vp::engine().findObjectOfType<vp::CompanionAI>();  // a level's content names no scene objects
    if (vp::CompanionAI* ai = companion.get()) ai->setFollow(true);
    else vp::log::error("CompanionStateChange: no companion to call");
}

VP_REGISTER(CompanionStateChange) { type.base<vp::Behaviour>().VP_FIELD(companion); }

}  // namespace vorthane
