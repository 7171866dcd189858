/*
 * Turns a camera back and forth and raises the alarm when a player or companion collider enters
 * its volume. One flag, isDetect, is shared by all cameras: the first sighting sets it, later
 * sightings are ignored while it stands, and each camera reads it in update to switch itself off.
 * The sighting also schedules BribeBtnDelay, which checks the flag again before it shows the
 * button. PoliceAI_Disable ends the alarm and clears the flag, but does not reactivate the
 * cameras.
 */
#include "story/security/camera_handler.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

constexpr double kBribeButtonDelay = 2.3;

}  // namespace

vp::Quat nlerpRotation(vp::Quat a, vp::Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;  // the shorter way round
    const vp::Quat q = a * (1.0f - t) + b * t;
    const float len = glm::length(q);
    // After the flip, a halfway blend of two unit rotations can shrink to about 0.71 in length, so
    // it is scaled back to 1. A near-zero length, possible with zero quaternions, returns a
    // instead of dividing by it.
    return len > 1e-6f ? q / len : a;
}

// The flag is static, so enabling one camera clears it for all of them.
void CameraHandler::onEnable() {
    isDetect = false;
    timer = 0;
}

void CameraHandler::update() {
    if (isDetect) object()->setActive(false);  // this step still runs; the camera stays off after it
    const float step = static_cast<float>(vp::engine().time().deltaTime) * speed;
    timer += direction ? step : -step;
    vp::SceneObject* turning = rotateObject.get();
    vp::SceneObject* from = pos1.get();
    vp::SceneObject* to = pos2.get();
    if (turning && from && to) {
        const float blend = std::clamp(badBehaviour.evaluate(timer), 0.0f, 1.0f);
        turning->transform().setLocalRotation(
            nlerpRotation(from->transform().localRotation(), to->transform().localRotation(), blend));
    }
    // The heading is set from the end reached, not flipped, so an overshoot such as 1.004 that a
    // shorter next step leaves above 1 still heads down. At speed 0.2 one sweep takes 5 seconds.
    if (timer >= 1 || timer <= 0) direction = timer <= 0;
}

void CameraHandler::onTriggerEnter(vp::Collider* other) {
    if (!isTaggedCollider(other, "Player") && !isTaggedCollider(other, "CompanionAI")) return;
    if (isDetect) return;
    invoke("BribeBtnDelay", kBribeButtonDelay);
    if (auto* ui = vp::instanceOr(UIManager::Instance, "CameraHandler", "alarm overlay skipped"))
        ui->activatingAlarmImageEffect(true);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->activatingCameraEnemy(true);
        gm->lockAllDoors();
    } else {
        vp::log::error("CameraHandler: no GameManager, police and doors left as they are");
    }
    isDetect = true;
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "CameraHandler", "alarm not played"))
        sound->playSoundEffect(sound->alarm_.get());
}

void CameraHandler::PoliceAI_Disable() {
    if (auto* ui = vp::instanceOr(UIManager::Instance, "CameraHandler", "alarm overlay left on"))
        ui->activatingAlarmImageEffect(false);
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->activatingCameraEnemy(false);
    isDetect = false;
    if (gm) gm->OpenAllDoors();
    else vp::log::error("CameraHandler: no GameManager, police and doors left as they are");
}

void CameraHandler::BribeBtnDelay() {
    if (!isDetect) return;  // the alarm was called off before the offer came up
    UIManager* ui = UIManager::Instance.get();
    if (!ui) {
        vp::log::error("CameraHandler: no UIManager, bribe button not shown");
        return;
    }
    if (vp::SceneObject* button = ui->BribeButton.get()) button->setActive(true);
}

VP_REGISTER(CameraHandler) {
    type.base<vp::Behaviour>()
        .VP_FIELD(badBehaviour)
        .VP_FIELD(rotateObject)
        .VP_FIELD(pos1)
        .VP_FIELD(pos2)
        .VP_FIELD(timer)
        .VP_FIELD(speed)
        .VP_FIELD(CamNo)
        .VP_STATIC(isDetect)
        .VP_STATIC_METHOD(PoliceAI_Disable)
        .VP_METHOD(BribeBtnDelay);
}

}  // namespace vorthane
