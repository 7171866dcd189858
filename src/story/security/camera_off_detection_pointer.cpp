#include "story/security/camera_off_detection_pointer.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"
#include "story/security/camera_handler.h"
#include "story/security/camera_manager.h"

namespace vorthane {

namespace {

constexpr int kPanelWireBoard = 8;

// Hands the board its type; the board's own behaviour reads it when it opens.
void setBoardType(vp::SceneObject* panel, wireBoardType type) {
    const vp::TypeInfo* board = vp::registry().find("WireBoard");
    vp::Component* component = board && panel ? panel->getComponent(*board) : nullptr;
    if (!component) {
        vp::log::info("WireBoard: not yet built, the panel opens without a board");
        return;
    }
    const vp::FieldInfo* field = board->field("boardType");
    std::string error;
    if (!field || !field->type->set(field->in(component), vp::Value(static_cast<int>(type)), error))
        vp::log::error("CameraOffDetectionPointer: the wire board's type was not set " + error);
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
        vp::SceneObject* panel = ui->panels.size() > static_cast<size_t>(kPanelWireBoard)
                                     ? ui->panels[kPanelWireBoard].get()
                                     : nullptr;
        setBoardType(panel, boardType);
    } else {
        vp::log::error("CameraOffDetectionPointer: no UIManager, wire board not opened");
    }
    if (boardType == wireBoardType::Camera) {
        if (auto* cams = vp::instanceOr(CameraManager::Instance, "CameraOffDetectionPointer", "the camera is not kept"))
            cams->activeCamHandler = camHandler;
    }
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
