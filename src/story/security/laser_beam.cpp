/*
 * Raises the alarm when the player touches the beam. It leaves CameraHandler::isDetect alone, so a
 * beam contact does not switch the cameras off.
 */
#include "story/security/laser_beam.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane {

void LaserBeam::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (auto* ui = vp::instanceOr(UIManager::Instance, "LaserBeam", "alarm overlay skipped"))
        ui->activatingAlarmImageEffect(true);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->activatingCameraEnemy(true);
        gm->lockAllDoors();
    } else {
        vp::log::error("LaserBeam: no GameManager, police and doors left as they are");
    }
    const auto& children = object()->transform().children();
    // The lamp is found by position, so a child added after it would be switched off instead. The
    // check keeps back() from being called on an empty list.
    if (!children.empty()) children.back()->object()->setActive(false);
}

VP_REGISTER(LaserBeam) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
