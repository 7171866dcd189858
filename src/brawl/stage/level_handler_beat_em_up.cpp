/*
 * Sets up the stage when the scene starts: all roots off, the saved number read and checked, then
 * one root on and the player moved. PosNum indexes both AllLevels and StartPos, so the two lists
 * must keep the same order. Test mode swaps the root and start point afterwards and leaves PosNum
 * at the stored stage.
 */
#include "brawl/stage/level_handler_beat_em_up.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/services.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

// An index out of range or an empty entry is ignored, so callers need no checks of their own.
void setActive(const std::vector<vp::Ref<vp::SceneObject>>& list, int i, bool on) {
    if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)]) list[static_cast<size_t>(i)]->setActive(on);
}

}  // namespace

void LevelHandlerBeatEmUp::start() {
    // Comes before any root is switched on, so roots left active in the scene do not stay on
    // beside the chosen one.
    DisableAllLevels();
    vp::engine().setTimeScale(1);
    UpdatePos();
    setActive(AllLevels, PosNum, true);
    if (PosNum == 1 && GameCamera && GameCamera->transform().childCount() > 0)
        GameCamera->transform().child(0)->object()->setActive(true);
    placePlayer(PosNum);
    // Runs after the normal choice and replaces it: with stage 2 stored and TestPosNum 5, root 2
    // goes off, root 5 comes on and the player moves again. A test number out of range leaves the
    // stored stage in play.
    if (TestMode && TestPosNum >= 0 && TestPosNum < static_cast<int>(AllLevels.size())) {
        setActive(AllLevels, PosNum, false);
        setActive(AllLevels, TestPosNum, true);
        placePlayer(TestPosNum);
    }
    if (!vp::sdk::networkReachable() && ConnectInternetPopUp) ConnectInternetPopUp->setActive(true);
}

void LevelHandlerBeatEmUp::UpdatePos() {
    PosNum = vp::prefs().getInt(keys::kPosNum);
    // A stored stage beyond the last (or below 0) would switch nothing on and leave the player
    // in the void: it plays the first stage instead.
    if (PosNum < 0 || PosNum >= static_cast<int>(AllLevels.size())) {
        vp::log::error("LevelHandlerBeatEmUp: stored stage " + std::to_string(PosNum) + " does not exist, playing stage 0");
        // Only the field is corrected, the store keeps its number. With eight roots, a stored 8 is
        // out of range and becomes 0, while 7 is kept.
        PosNum = 0;
    }
    placePlayer(PosNum);
    vp::log::info("Pos in Level Handler is " + std::to_string(PosNum));
}

void LevelHandlerBeatEmUp::placePlayer(int stage) {
    // A stage without a start point leaves the player where it is.
    if (!Player || stage < 0 || stage >= static_cast<int>(StartPos.size()) || !StartPos[static_cast<size_t>(stage)]) return;
    const vp::Transform& at = StartPos[static_cast<size_t>(stage)]->transform();
    // Only the position comes from the start point; the player keeps its own rotation.
    Player->transform().setPositionAndRotation(at.position(), Player->transform().rotation());
    // Clears the velocity so the body does not carry its earlier motion into the new place.
    if (auto* rb = Player->getComponent<vp::Rigidbody>()) rb->setVelocity(vp::Vec3(0, 0, 0));
}

void LevelHandlerBeatEmUp::DisableAllLevels() {
    for (auto& l : AllLevels)
        if (l) l->setActive(false);
}

void LevelHandlerBeatEmUp::DisableAllPos() {
    for (auto& p : StartPos)
        if (p) p->setActive(false);
}

void LevelHandlerBeatEmUp::TimeScale() { vp::engine().setTimeScale(1); }

VP_REGISTER(LevelHandlerBeatEmUp) {
    type.base<vp::Behaviour>()
        .VP_FIELD(StartPos)
        .VP_FIELD(PosNum)
        .VP_FIELD(TestMode)
        .VP_FIELD(TestPosNum)
        .VP_FIELD(Player)
        .VP_FIELD(AllLevels)
        .VP_FIELD(GameCamera)
        .VP_FIELD(ConnectInternetPopUp)
        .VP_METHOD(UpdatePos)
        .VP_METHOD(DisableAllLevels)
        .VP_METHOD(DisableAllPos)
        .VP_METHOD(TimeScale);
}

}  // namespace vorthane
