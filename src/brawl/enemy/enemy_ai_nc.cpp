/*
 * Decides what an enemy does each frame and calls the inherited actions to do it. On start the
 * enemy joins the manager's shared list, and its place there later becomes a depth offset that
 * spreads the group out. Each update measures the target first, because both the choice of action
 * and WalkTo use the stored distances, and then runs AI only while the enemy is idle or walking.
 * Death shuts this loop down for good and takes the enemy off the list.
 */
#include "brawl/enemy/enemy_ai_nc.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "brawl/enemy/enemy_manager_nc.h"
#include "platform/engine/engine.h"
#include "brawl/feedback/audio_player_nc.h"
#include "brawl/units/unit_animator_nc.h"
#include "platform/engine/layers.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void EnemyAINC::start() {
    EnemyManagerNC::enemyList.emplace_back(object());
    // Holds the enemy's index in the list for now. SetZSpread turns it into a distance 0.1 seconds
    // later, when enemies that started together have all been counted.
    ZSpread = static_cast<float>(EnemyManagerNC::enemyList.size() - 1);
    invoke("SetZSpread", 0.1);
    if (randomizeValues) SetRandomValues();
    OnStart();
}

// Must run once, since it reads ZSpread as an index and overwrites it with a distance. With three
// enemies, a radius of 0.4 and a multiplier of 2 the offsets are -1.6, 0 and 1.6; the last exceeds
// the default attack range of 1.4 and becomes 1.3.
void EnemyAINC::SetZSpread() {
    const float i = ZSpread;
    const float n = static_cast<float>(EnemyManagerNC::enemyList.size());
    const float r = capsule ? capsule->worldShape().radius : 0.0f;
    ZSpread = zSpreadMultiplier * (2 * r * (i - (n - 1) * 0.5f));
    if (ZSpread > attackRangeDistance) ZSpread = attackRangeDistance - 0.1f;
}

void EnemyAINC::update() {
    // A dead enemy keeps its death pose and state until it is gone.
    if (isDead) return;
    if (!target || !enableAI) {
        // Idle, but a reaction under way (a hit, a fall, getting up, a block) plays out first.
        if (!stateIn(enemyState, {UNITSTATENC::HIT, UNITSTATENC::KNOCKDOWN, UNITSTATENC::KNOCKDOWNGROUNDED,
                                  UNITSTATENC::GROUNDHIT, UNITSTATENC::STANDUP, UNITSTATENC::DEFEND}))
            Ready();
        return;
    }
    range = GetDistanceToTarget();
    // Attacks, hits and falls are left to finish; Ready then returns the enemy to IDLE and AI
    // resumes.
    if (enemyState == UNITSTATENC::IDLE || enemyState == UNITSTATENC::WALK) {
        if (targetSpotted) {
            AI();
            return;
        }
    }
    // Once set, this is not cleared here, so the enemy keeps after a target that moves out of
    // sight again.
    if (glm::length(distanceToTarget) < sightDistance) targetSpotted = true;
}

// Ranges go mainly by x. With the defaults, x 1 and z 0.5 is attack range, but z 1.2 makes it
// close range; x 3.5 is mid range while the straight distance is below 4.5.
RANGENC EnemyAINC::GetDistanceToTarget() {
    if (!target) return RANGENC::FARRANGE;
    distanceToTarget = target->transform().position() - object()->transform().position();
    distance = glm::length(distanceToTarget);
    const float ax = std::abs(distanceToTarget.x);
    if (ax <= attackRangeDistance) return std::abs(distanceToTarget.z) < hitZRange / 2 ? RANGENC::ATTACKRANGE : RANGENC::CLOSERANGE;
    if (ax < midRangeDistance) return RANGENC::CLOSERANGE;
    if (ax > closeRangeDistance && distance < farRangeDistance) return RANGENC::MIDRANGE;
    return RANGENC::FARRANGE;
}

void EnemyAINC::AI() {
    LookAtTarget(target.get());
    if (range != RANGENC::ATTACKRANGE) {
        if (enemyTactic == ENEMYTACTICNC::ENGAGE) WalkTo(attackRangeDistance, 0);
        else if (enemyTactic == ENEMYTACTICNC::KEEPCLOSEDISTANCE) WalkTo(closeRangeDistance, RangeMarging);
    } else {
        // In attack range every tactic attacks once the interval is over and otherwise waits idle.
        // cliffSpotted is the answer of the last walk's test.
        if (!cliffSpotted) {
            if (static_cast<float>(vp::engine().time().time) - lastAttackTime > attackInterval) ATTACK();
            else Ready();
            return;
        }
        if (enemyTactic == ENEMYTACTICNC::KEEPCLOSEDISTANCE) WalkTo(closeRangeDistance, 0);
    }
    // ENGAGE and KEEPCLOSEDISTANCE were dealt with above and fall to the default.
    switch (enemyTactic) {
        case ENEMYTACTICNC::KEEPMEDIUMDISTANCE: WalkTo(midRangeDistance, RangeMarging); break;
        case ENEMYTACTICNC::KEEPFARDISTANCE: WalkTo(farRangeDistance, RangeMarging); break;
        case ENEMYTACTICNC::STANDSTILL: Ready(); break;
        default: break;
    }
}

void EnemyAINC::Death() {
    // One death: a repeated "Death" (the hit points stay at 0) changes nothing.
    if (isDead) return;
    stopAllRoutines();
    cancelInvoke();
    enableAI = false;
    isDead = true;
    if (animator) animator->SetAnimatorBool("isDead", true);
    Move(vp::Vec3(0, 0, 0), 0);
    EnemyManagerNC::RemoveEnemyFromList(object());
    object()->layer = vp::kLayerDefault;
    // Has to read the state before DEATH replaces it below: a lying enemy plays the ground hit
    // instead of falling again.
    if (enemyState == UNITSTATENC::KNOCKDOWNGROUNDED) startRoutine(GroundHit());
    else if (animator) animator->SetAnimatorTrigger("Death");
    GlobalAudioPlayerNC::PlaySFXAtPosition("EnemyDeath", object()->transform().position());
    if (animator) startRoutine(animator->FlickerCoroutine(2));
    enemyState = UNITSTATENC::DEATH;
    DestroyUnit();
}

VP_REGISTER(EnemyAINC) {
    type.base<EnemyActionsNC>()
        .VP_FIELD(enableAI)
        .VP_METHOD(GetDistanceToTarget)
        .VP_METHOD(AI)
        .VP_METHOD(SetEnemyTactic)
        .VP_METHOD(SetZSpread)
        .VP_METHOD(Death);
}

}  // namespace vorthane
