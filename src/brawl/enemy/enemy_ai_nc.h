// EnemyAINC: the behaviour on every enemy's root. On top of its actions it registers the enemy,
// spreads a group in depth, spots the player, classifies its distance and, by the tactic the
// enemy manager gave it, walks, attacks, keeps its distance or stands; it also dies.
#pragma once

#include "brawl/enemy/enemy_actions_nc.h"

namespace vorthane {

class EnemyAINC : public EnemyActionsNC {
public:
    bool enableAI = true;  // the AI runs only while set; death and the player's death clear it

    // Registers, schedules the depth spread, randomises the tuning, starts the actions.
    void start() override;
    // The decision loop.
    void update() override;
    // Applies a pending velocity request.
    void fixedUpdate() override { OnFixedUpdate(); }
    // Root-motion transfer.
    void lateUpdate() override { OnLateUpdate(); }

    // The target's range class; refreshes distance and distanceToTarget.
    RANGENC GetDistanceToTarget();
    // One decision by tactic and range.
    void AI();
    // enemyTactic = tactic.
    void SetEnemyTactic(ENEMYTACTICNC tactic) { enemyTactic = tactic; }
    // Spreads the enemies registered together across the depth.
    void SetZSpread();
    // The hit points ran out: stop, leave the registry, fall, flicker and go.
    void Death();
};

}  // namespace vorthane
