/*
 * Drives one routine, known by the name "delay", from a button's press and release. The animator
 * it resets is looked up once in start.
 */
#include "ui/pointere_triggerer.h"

#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/level/game_manager.h"  // meets: GameManager's singleton (the story player)

namespace vorthane {

void PointereTriggerer::start() {
    GameManager* gm = vp::instanceOr(GameManager::Instance, "PointereTriggerer", "no player animator taken");
    vp::SceneObject* player = gm ? gm->_player.get() : nullptr;
    // Without a manager or player, an animator already set in the field is kept.
    if (player) _anim = player->getComponentInChildren<vp::Animator>();
}

void PointereTriggerer::onPointerDown(const vp::PointerEvent&) { stopRoutine("delay"); }

void PointereTriggerer::onPointerUp(const vp::PointerEvent&) {
    // Dropping the earlier wait makes the delay count from the latest release.
    stopRoutine("delay");
    startRoutine(delay(), "delay");
}

vp::Routine PointereTriggerer::delay() {
    co_await vp::waitSeconds(timeDelay);
    if (vp::Animator* a = _anim.get()) {
        a->rebind();
        a->evaluate(0);
    }
}

VP_REGISTER(PointereTriggerer) { type.base<vp::Behaviour>().VP_FIELD(_anim).VP_FIELD(timeDelay); }

}  // namespace vorthane
