/*
 * Drives the stage by the enemy lists: a wave is over when its list is empty. Enemies leave the
 * current list through the OnUnitDestroy event or through the sweep in update(), and whichever
 * empties it calls waveProgress(). That advances currentWave and then either opens the cleared
 * area's box or, once every list is empty, starts the LevelComplete() routine. Clearing a wave
 * does not switch on the next one's enemies; that is left to StartNewWave(), and the trigger on
 * the opened box is handed this system.
 */
#include "brawl/stage/enemy_wave_system_nc.h"

#include <algorithm>

#include "brawl/enemy/enemy_actions_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/feedback/cam_slow_motion_delay_nc.h"
#include "brawl/stage/area_collider_trigger_nc.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace vorthane {

void EnemyWaveSystemNC::awake() {
    if (enabled()) DisableAllEnemies();
}

void EnemyWaveSystemNC::onEnable() {
    EnemyActionsNC::OnUnitDestroy.add(this, &EnemyWaveSystemNC::onUnitDestroy);
    // The limit is shared state of EnemyManagerNC, so the system enabled last sets it.
    EnemyManagerNC::maxAttackersOfStage = MaxAttackers;
}

void EnemyWaveSystemNC::onDisable() { EnemyActionsNC::OnUnitDestroy.remove(this, &EnemyWaveSystemNC::onUnitDestroy); }

void EnemyWaveSystemNC::start() {
    // Set first because both calls below index by it; a value authored in this registered field is
    // overwritten.
    currentWave = 0;
    UpdateAreaColliders();
    StartNewWave();
}

void EnemyWaveSystemNC::DisableAllEnemies() {
    for (EnemyWaveNC& wave : EnemyWaves) {
        auto& list = wave.EnemyList;
        // Empty references go first, so the loop below can dereference each entry unchecked.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e; }), list.end());
        for (auto& e : list) e->setActive(false);
    }
}

void EnemyWaveSystemNC::StartNewWave() {
    // currentWave equals the number of waves after the last one is cleared, so the index is
    // checked before use.
    if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) return;
    for (auto& e : EnemyWaves[static_cast<size_t>(currentWave)].EnemyList)
        if (e) e->setActive(true);
    invoke("SetEnemyTactics", 0.1);
}

void EnemyWaveSystemNC::SetEnemyTactics() { EnemyManagerNC::SetEnemyTactics(); }

void EnemyWaveSystemNC::UpdateAreaColliders() {
    const int n = static_cast<int>(EnemyWaves.size());
    // With three waves and currentWave 1, wave 0's box becomes a trigger and wave 1's box object
    // is switched on. At 0 there is no earlier box to open.
    if (currentWave > 0 && currentWave - 1 < n) {
        if (vp::BoxCollider* box = EnemyWaves[static_cast<size_t>(currentWave - 1)].AreaCollider.get()) {
            box->setEnabled(true);
            box->isTrigger = true;
            vp::SceneObject* o = box->object();
            o->setActive(true);
            auto* trigger = o->getComponent<AreaColliderTriggerNC>();
            // An existing trigger is reused, so repeated calls do not stack components.
            if (!trigger) trigger = o->addComponent<AreaColliderTriggerNC>();
            trigger->EnemyWaveSystem = this;
        }
    }
    if (currentWave >= 0 && currentWave < n)
        if (vp::BoxCollider* box = EnemyWaves[static_cast<size_t>(currentWave)].AreaCollider.get()) box->object()->setActive(true);
}

void EnemyWaveSystemNC::update() {
    if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) return;
    auto& list = EnemyWaves[static_cast<size_t>(currentWave)].EnemyList;
    // Also returns for a list that is already empty. Progress therefore happens here only in the
    // frame where the sweep itself removes the last entry, not again in each later frame.
    if (std::none_of(list.begin(), list.end(), [](const auto& e) { return !e; })) return;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e; }), list.end());
    if (list.empty()) waveProgress();
}

void EnemyWaveSystemNC::onUnitDestroy(vp::SceneObject* g) {
    if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) return;
    EnemyWaveNC& wave = EnemyWaves[static_cast<size_t>(currentWave)];
    // Only the current wave's list is searched, so the death of a unit that is not on it leaves
    // the wave as it was.
    wave.RemoveEnemyFromWave(g);
    if (!wave.waveComplete()) return;
    waveProgress();
}

void EnemyWaveSystemNC::waveProgress() {
    ++currentWave;
    // Tests the lists rather than the index, so a later wave that still has enemies keeps the
    // stage going. ended_ keeps the end routine from starting twice.
    if (allWavesCompleted()) {
        if (!ended_) startRoutine(LevelComplete(), "LevelComplete");
        ended_ = true;
        return;
    }
    UpdateAreaColliders();
}

bool EnemyWaveSystemNC::allWavesCompleted() const {
    return std::all_of(EnemyWaves.begin(), EnemyWaves.end(), [](const EnemyWaveNC& w) { return w.waveComplete(); });
}

// With slow motion on and its component found, the default effectDuration gives waits of 1.5 and
// 1.0, 2.5 s in total; otherwise only the last second is waited.
vp::Routine EnemyWaveSystemNC::LevelComplete() {
    if (activateSlowMotionOnLastHit)
        if (CamSlowMotionDelayNC* slow = mainSlowMotion()) {
            slow->StartSlowMotionDelay(effectDuration);
            co_await vp::waitSeconds(effectDuration);
        }
    co_await vp::waitSeconds(1.0);
    for (vp::SceneObject* p : vp::engine().findAllWithTag("Player")) {
        if (keepPlayer) vp::log::info("Don't Destroy Player");
        else vp::engine().destroy(p);
    }
    if (!keepPlayer && loadNewLevel && !levelName.empty()) vp::scenes().requestLoad(levelName);
}

VP_REGISTER(EnemyWaveSystemNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(MaxAttackers)
        .VP_FIELD(EnemyWaves)
        .VP_FIELD(currentWave)
        .VP_FIELD(activateSlowMotionOnLastHit)
        .VP_FIELD(effectDuration)
        .VP_FIELD(loadNewLevel)
        .VP_FIELD(levelName)
        .VP_FIELD(keepPlayer)
        .VP_METHOD(DisableAllEnemies)
        .VP_METHOD(StartNewWave)
        .VP_METHOD(SetEnemyTactics)
        .VP_METHOD(UpdateAreaColliders)
        .VP_METHOD(allWavesCompleted)
        .VP_METHOD(levelCompleted);
}

}  // namespace vorthane
