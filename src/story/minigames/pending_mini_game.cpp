/*
 * Applies a game's result without the game: `kind` picks the branch in Bypass, which acts on the
 * cameras or beams, the door or the spikes, and then returns to the play HUD. The level's objects
 * are looked up at the moment of the bypass. A missing door manager, spike trap or UIManager is
 * logged and the rest still runs.
 */
#include "story/minigames/pending_mini_game.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_manager.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"
#include "story/security/camera_handler.h"
#include "story/security/camera_off_detection_pointer.h"
#include "story/security/spike_handler.h"

namespace vorthane {

namespace {

constexpr int kPanelHud = 0;

const char* nameOf(MiniGameKind kind) {
    switch (kind) {
        case MiniGameKind::WireBoard: return "WireBoard";
        case MiniGameKind::LockPick: return "PickLock";
        case MiniGameKind::Keypad: return "SecurityMachineHandling";
    }
    // Reached only by a value outside the enum; without a `default`, a compiler can warn when a
    // new kind has no name here.
    return "mini-game";
}

void wireBoardWon() {
    CameraOffDetectionPointer* pointer = CameraOffDetectionPointer::Instance.get();
    // A level without a pointer object is treated as having a camera board. `isDetect` is static,
    // so setting it needs no CameraHandler instance.
    const wireBoardType type = pointer ? pointer->boardType : wireBoardType::Camera;
    if (type == wireBoardType::Camera) {
        CameraHandler::isDetect = true;
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        vp::log::error("PendingMiniGame: no GameManager, beams left on");
        return;
    }
    gm->enableSecurityBeam(false);
    if (vp::SceneObject* arrows = gm->Level_4_Arrows.get()) arrows->setActive(false);
}

}  // namespace

void PendingMiniGame::onEnable() { vp::log::info(std::string(nameOf(kind)) + ": not yet built, the panel offers a bypass"); }

void PendingMiniGame::Bypass() {
    switch (kind) {
        case MiniGameKind::WireBoard:
            wireBoardWon();
            break;
        case MiniGameKind::LockPick:
            if (DoorManager* doors = DoorManager::Instance.get()) doors->openDoor();
            else vp::log::error("PendingMiniGame: no DoorManager, no door opened");
            break;
        case MiniGameKind::Keypad:
            if (SpikeHandler* spikes = vp::engine().findObjectOfType<SpikeHandler>()) spikes->TaskDone();
            else vp::log::error("PendingMiniGame: no spike trap in the level");
            break;
    }
    // Runs after each branch, failed ones included, so a missing door or trap does not keep the
    // player on the panel.
    if (UIManager* ui = UIManager::Instance.get()) ui->activatingPanels(kPanelHud);
    else vp::log::error("PendingMiniGame: no UIManager, panel left open");
}

VP_REGISTER(MiniGameKind) { type.VP_ENUM(WireBoard).VP_ENUM(LockPick).VP_ENUM(Keypad); }

VP_REGISTER(PendingMiniGame) { type.base<vp::Behaviour>().VP_FIELD(kind).VP_METHOD(Bypass); }

}  // namespace vorthane
