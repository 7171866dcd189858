// EnemyManagerNC: the program-wide registry of enemies. It hands out tactics (a few engage the
// player at once, the rest keep a medium distance), swaps aggression when a waiting enemy is hit,
// and stops every enemy when the player dies. Its lists outlive scenes.
#pragma once

#include <vector>

#include "brawl/enemy/enemy_actions_nc.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class EnemyManagerNC {
public:
    // Every enemy registered on its first frame, in order; it leaves when it dies.
    static inline std::vector<vp::Ref<vp::SceneObject>> enemyList;
    // Carried; nothing uses it.
    static inline std::vector<vp::Ref<vp::SceneObject>> enemiesAttackingPlayer;
    // The entries of enemyList still alive and active, rebuilt on demand.
    static inline std::vector<vp::Ref<vp::SceneObject>> activeEnemies;

    // Rebuilds activeEnemies from enemyList.
    static void getActiveEnemies();
    // The first MaxEnemyAttacking() active enemies engage, the others keep a medium distance.
    static void SetEnemyTactics();
    // How many may engage at once (the wave system's figure in a stage that has one, else 3).
    static int MaxEnemyAttacking();
    // `enemy` engages; the first other active enemy steps back to a medium distance.
    static void setAgressive(vp::SceneObject* enemy);
    // Every active enemy takes `tactic`.
    static void ForceEnemyTactic(ENEMYTACTICNC tactic);
    // Switches every active enemy's AI off.
    static void DisableAllEnemyAIs();
    // Every enemy stops and the registry empties.
    static void PlayerHasDied();
    // Takes `g` out of the registry and hands the tactics out again.
    static void RemoveEnemyFromList(vp::SceneObject* g);
    // The wave system's attacker limit while a stage has one (-1: none, the default of 3 holds).
    static inline int maxAttackersOfStage = -1;
    // Empties every list (tests).
    static void reset();
};

}  // namespace vorthane
