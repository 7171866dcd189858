/*
 * Destroys each object whose collider enters and, for the tags its flags select, reloads the
 * active scene a second later.
 */
#include "brawl/stage/kill_box_nc.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace vorthane {

void KillBoxNC::onTriggerEnter(vp::Collider* other) {
    if (!other) return;
    vp::SceneObject* o = other->object();
    // The flag is not cleared again here, so several units falling in during the wait cause one
    // reload.
    if (!restarting_ && ((RestartOnPlayerKill && o->compareTag("Player")) || (RestartOnEnemyKill && o->compareTag("Enemy")))) {
        restarting_ = true;
        startRoutine(restart(), "Restart");
    }
    vp::engine().destroy(o);
}

vp::Routine KillBoxNC::restart() {
    co_await vp::waitSeconds(1.0);
    vp::scenes().requestLoad(vp::scenes().activeName());
}

VP_REGISTER(KillBoxNC) { type.base<vp::Behaviour>().VP_FIELD(RestartOnPlayerKill).VP_FIELD(RestartOnEnemyKill); }

}  // namespace vorthane
