/*
 * Registers the scene's camera manager and writes the flag the cameras share, cleared on
 * registering and set to switch them off.
 */
#include "story/security/camera_manager.h"

#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/security/camera_handler.h"

namespace vorthane {

void CameraManager::awake() {
    // A rejected duplicate returns here, or it would clear a standing alarm.
    if (!vp::claimSingleton(Instance, this, false)) return;
    CameraHandler::isDetect = false;
}

void CameraManager::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void CameraManager::disableCamera() { CameraHandler::isDetect = true; }

VP_REGISTER(CameraManager) {
    type.base<vp::Behaviour>().VP_SINGLETON(Instance).VP_FIELD(activeCamHandler).VP_METHOD(disableCamera);
}

}  // namespace vorthane
