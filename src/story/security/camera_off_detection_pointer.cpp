/*
 * Opens the wire board panel when the player reaches the marker and tells the board what it is
 * for. The type goes to the WireBoard on the panel, and for a camera board the chosen camera goes
 * to CameraManager. Each manager is looked up on its own, so a missing one is logged and the
 * remaining steps still run.
 */
#include "story/security/camera_off_detection_pointer.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"
#include "story/minigames/wire_board.h"
#include "story/security/camera_handler.h"
#include "story/security/camera_manager.h"

namespace vorthane {

namespace {

constexpr int kPanelWireBoard = 8;

// Hands the board on the panel its type; the board reads it when it is won.
void setBoardType(vp::SceneObject* panel, wireBoardType type) {
    // A null panel and a panel without a WireBoard both end in the error below.
    if (WireBoard* board = panel ? panel->getComponent<WireBoard>() : nullptr) board->boardType = type;
    else vp::log::error("CameraOffDetectionPointer: no WireBoard on the wire board panel, its type not set");
}

}  // namespace

void CameraOffDetectionPointer::awake() { vp::claimSingleton(Instance, this, false); }

void CameraOffDetectionPointer::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void CameraOffDetectionPointer::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (UIManager* ui = UIManager::Instance.get()) {
        ui->activatingPanels(kPanelWireBoard);
        // The size is checked before indexing: index 8 needs at least nine panels, and a shorter
        // list gives null, which setBoardType reports.
        vp::SceneObject* panel = ui->panels.size() > static_cast<size_t>(kPanelWireBoard)
                                     ? ui->panels[kPanelWireBoard].get()
                                     : nullptr;
        setBoardType(panel, boardType);
    } else {
        vp::log::error("CameraOffDetectionPointer: no UIManager, wire board not opened");
    }
    // A beam board leaves the manager's earlier camera choice untouched.
    if (boardType == wireBoardType::Camera) {
        if (auto* cams = vp::instanceOr(CameraManager::Instance, "CameraOffDetectionPointer", "the camera is not kept"))
            cams->activeCamHandler = camHandler;
    }
    // The marker goes away even when the panel could not be opened.
    object()->setActive(false);
    if (auto* gm = vp::instanceOr(GameManager::Instance, "CameraOffDetectionPointer", "night vision left as it is"))
        gm->enableNightVision(false);
}

void CameraOffDetectionPointer::ThisColliderDeactive() { object()->setActive(false); }

VP_REGISTER(CameraOffDetectionPointer) {
    type.base<vp::Behaviour>()
        .VP_FIELD(camHandler)
        .VP_FIELD(boardType)
        .VP_SINGLETON(Instance)
        .VP_METHOD(ThisColliderDeactive);
}

}  // namespace vorthane
