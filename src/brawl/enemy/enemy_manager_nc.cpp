/*
 * Keeps the program-wide lists of enemies and decides which of them may attack. Tactics go out by
 * position: the active list is rebuilt from the registry in registration order, its first entries
 * engage and the rest hold back. The choice is written straight into each enemy's enemyTactic.
 * Removing an enemy hands the tactics out again, so a free place is filled at once.
 */
#include "brawl/enemy/enemy_manager_nc.h"

#include <algorithm>

#include "brawl/enemy/enemy_ai_nc.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

EnemyActionsNC* actionsOf(const vp::Ref<vp::SceneObject>& o) { return o ? o->getComponent<EnemyActionsNC>() : nullptr; }

}  // namespace

void EnemyManagerNC::getActiveEnemies() {
    activeEnemies.clear();
    for (const auto& e : enemyList)
        if (e && e->activeInHierarchy()) activeEnemies.push_back(e);
}

// Zero is a real limit, under which nobody engages; only a negative value falls back to 3.
int EnemyManagerNC::MaxEnemyAttacking() { return maxAttackersOfStage >= 0 ? maxAttackersOfStage : 3; }

void EnemyManagerNC::SetEnemyTactics() {
    getActiveEnemies();
    const int limit = MaxEnemyAttacking();
    for (size_t i = 0; i < activeEnemies.size(); ++i)
        if (auto* e = actionsOf(activeEnemies[i]))
            e->enemyTactic = static_cast<int>(i) < limit ? ENEMYTACTICNC::ENGAGE : ENEMYTACTICNC::KEEPMEDIUMDISTANCE;
}

// Works on activeEnemies as it was last rebuilt, and the return after the first other entry keeps
// the step back to one enemy.
void EnemyManagerNC::setAgressive(vp::SceneObject* enemy) {
    if (auto* e = enemy ? enemy->getComponent<EnemyActionsNC>() : nullptr) e->enemyTactic = ENEMYTACTICNC::ENGAGE;
    for (const auto& other : activeEnemies) {
        if (!other || other.get() == enemy) continue;
        if (auto* e = actionsOf(other)) e->enemyTactic = ENEMYTACTICNC::KEEPMEDIUMDISTANCE;
        return;
    }
}

void EnemyManagerNC::ForceEnemyTactic(ENEMYTACTICNC tactic) {
    getActiveEnemies();
    for (const auto& o : activeEnemies)
        if (auto* e = actionsOf(o)) e->enemyTactic = tactic;
}

void EnemyManagerNC::DisableAllEnemyAIs() {
    getActiveEnemies();
    for (const auto& o : activeEnemies)
        if (auto* ai = o ? o->getComponent<EnemyAINC>() : nullptr) ai->enableAI = false;
}

void EnemyManagerNC::PlayerHasDied() {
    // Must come before the clear, because it finds the enemies through enemyList.
    DisableAllEnemyAIs();
    enemyList.clear();
}

void EnemyManagerNC::RemoveEnemyFromList(vp::SceneObject* g) {
    std::erase_if(enemyList, [&](const vp::Ref<vp::SceneObject>& e) { return e.get() == g; });
    // Closes the gap: with a limit of 3 and A, B, C, D active, removing A moves D from index 3 to
    // index 2, so D now engages.
    SetEnemyTactics();
}

void EnemyManagerNC::reset() {
    enemyList.clear();
    enemiesAttackingPlayer.clear();
    activeEnemies.clear();
    maxAttackersOfStage = -1;
}

VP_REGISTER(EnemyManagerNC) {
    type.VP_STATIC(enemyList)
        .VP_STATIC(activeEnemies)
        .VP_STATIC(maxAttackersOfStage)
        .VP_STATIC_METHOD(SetEnemyTactics)
        .VP_STATIC_METHOD(MaxEnemyAttacking)
        .VP_STATIC_METHOD(ForceEnemyTactic)
        .VP_STATIC_METHOD(DisableAllEnemyAIs)
        .VP_STATIC_METHOD(PlayerHasDied);
}

}  // namespace vorthane
