// EnemyWaveSystemNC: a stage's waves in order. The first comes in at once; each next one when
// the player walks through the box of the area just cleared; the last death ends the stage.
#pragma once

#include <string>
#include <vector>

#include "brawl/stage/enemy_wave_nc.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"

namespace vorthane {

class EnemyWaveSystemNC : public vp::Behaviour {
public:
    int MaxAttackers = 3;                      // enemies engaging at once
    std::vector<EnemyWaveNC> EnemyWaves;       // the waves in order
    int currentWave = 0;                       // the wave in play
    bool activateSlowMotionOnLastHit = false;  // slow motion when the last enemy dies
    float effectDuration = 1.5f;               // its length
    bool loadNewLevel = false;                 // load levelName after the stage ends
    std::string levelName;                     // that scene
    bool keepPlayer = false;                   // the secret mode's end: the player stays, no scene loads

    // Every enemy off until its wave comes (when enabled).
    void awake() override;
    // Listens to the enemies' deaths while enabled; sets the stage's attacker limit.
    void onEnable() override;
    void onDisable() override;
    // Wave 0 in play.
    void start() override;
    // An enemy of the wave in play that left the game without dying (a kill box) counts as gone,
    // so the wave can still end.
    void update() override;

    // Drops missing enemies from every wave and switches the rest off.
    void DisableAllEnemies();
    // Switches the current wave's enemies on; their tactics 0.1 s later.
    void StartNewWave();
    // The enemy manager hands out the tactics.
    void SetEnemyTactics();
    // The cleared area's box opens as a trigger for the next wave; the current area's box closes.
    void UpdateAreaColliders();
    // An enemy died: the wave's progress.
    void onUnitDestroy(vp::SceneObject* g);
    // Whether every wave is empty.
    bool allWavesCompleted() const;
    // Whether the stage-end routine has begun.
    bool levelCompleted() const { return ended_; }

private:
    vp::Routine LevelComplete();
    void waveProgress();
    bool ended_ = false;
};

}  // namespace vorthane
