// EnemyActionsNC: everything a beat 'em up enemy can do — walk towards the player or back away
// (testing for ground, walls and cliffs), attack from its list, check the attack's hit box on the
// animation's hit frame, take hits (block by chance, hit reaction, knockdown with flight, landing
// and slide, hits while lying), get up, randomise its tuning and announce its removal. It does
// not decide when: EnemyAINC, derived from it, does, and is the component placed on an enemy.
#pragma once

#include <string>
#include <vector>

#include "brawl/units/damage_object_nc.h"
#include "brawl/units/unit_state_nc.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vorthane {

class UnitAnimatorNC;

// How far the target is, in the enemy's terms.
enum class RANGENC { ATTACKRANGE = 0, CLOSERANGE = 1, MIDRANGE = 2, FARRANGE = 3 };
// What the enemy manager asks an enemy to do.
enum class ENEMYTACTICNC { ENGAGE = 0, KEEPCLOSEDISTANCE = 1, KEEPMEDIUMDISTANCE = 2, KEEPFARDISTANCE = 3, STANDSTILL = 4 };

class EnemyActionsNC : public vp::Behaviour, public IDamagableNC {
public:
    vp::Ref<vp::SceneObject> target;           // the unit fought (the "Player" when unset)
    vp::Ref<UnitAnimatorNC> animator;          // the bridge on the model child
    vp::Ref<vp::SceneObject> GFX;              // carried
    vp::Ref<vp::Rigidbody> rb;                 // the body
    vp::Ref<vp::CapsuleCollider> capsule;      // shape of the ground, wall and cliff tests
    std::vector<DamageObjectNC> AttackList;    // the attacks
    bool PickRandomAttack = false;
    float hitZRange = 2;                       // depth of the hit box and of the attack range
    float defendChance = 0;                    // percent
    float hitRecoveryTime = 0.4f;
    float standUpTime = 1.1f;
    bool canDefendDuringAttack = false;
    bool AttackPlayerAirborne = false;
    bool canHitEnemies = false;
    bool canHitDestroyableObjects = false;
    float lastAttackTime = 0;                  // game time of the last attack started or hit taken
    bool pickARandomName = false;
    std::string enemyNamesList;                // text resource of names, one a line ("EnemyNames")
    std::string enemyName;                     // the drawn name
    float attackRangeDistance = 1.4f;
    float closeRangeDistance = 2;
    float midRangeDistance = 3;
    float farRangeDistance = 4.5f;
    float RangeMarging = 1;
    float walkSpeed = 1.95f;
    float walkBackwardSpeed = 1.2f;
    float sightDistance = 10;
    float attackInterval = 1.2f;
    float rotationSpeed = 15;                  // carried
    float lookaheadDistance = 0;
    bool ignoreCliffs = false;
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5;
    float KnockbackForce = 4;
    int32_t CollisionLayer = 0;                // ground, walls and floor
    bool randomizeValues = true;
    float zSpreadMultiplier = 2;
    RANGENC range = RANGENC::ATTACKRANGE;
    ENEMYTACTICNC enemyTactic = ENEMYTACTICNC::ENGAGE;
    UNITSTATENC enemyState = UNITSTATENC::IDLE;
    bool targetSpotted = false;
    bool cliffSpotted = false;
    bool wallspotted = false;
    bool isGrounded = false;
    bool isDead = false;
    float distance = 0;                        // straight-line distance to the target
    float ZSpread = 0;                         // depth offset of the approach point
    vp::Vec3 distanceToTarget{0, 0, 0};        // target minus own position
    // (unit root): an enemy died; one event for the whole program.
    static inline vp::Event<vp::SceneObject*> OnUnitDestroy;
    // The attack started last (the hit check uses it); nullptr before any.
    const DamageObjectNC* lastAttack = nullptr;

    // Start-up: name, target, the manager's active list, defend states, hit layers.
    void OnStart();
    // Puts a pending velocity request on the body.
    void OnFixedUpdate();
    // Carries the enemy with an animation's root motion.
    void OnLateUpdate();
    // Requests `velocity` for the next physics step.
    void SetVelocity(vp::Vec3 velocity);
    // Requests a walk along `vector` at `speed` (a stop in the no-movement states).
    void Move(vp::Vec3 vector, float speed);
    // Turns to face `_target` across the floor.
    void LookAtTarget(vp::SceneObject* _target);
    // Approaches while at proximityRange or farther, backs away within proximityRange - movementMargin.
    void WalkTo(float proximityRange, float movementMargin);
    // The three tests, each also stored.
    bool IsGrounded();
    bool WallSpotted();
    bool PitfallSpotted();
    // Starts the next attack (not at an airborne player unless allowed).
    void ATTACK();
    // The hit box of the attack started last.
    void CheckForHit();
    // Takes a hit.
    void Hit(DamageObjectNC d) override;
    // Blocks.
    void Defend();
    // Shows the "HitEffect" template at `pos`.
    void ShowHitEffectAtPosition(vp::Vec3 pos);
    // Back to idle.
    void Ready();
    // Randomises the tuning once.
    void SetRandomValues();
    // Raises OnUnitDestroy with the root.
    void DestroyUnit();
    // A name drawn from enemyNamesList ("" without one).
    std::string GetRandomName();

    // Whether the enemy is in `states`' list of hittable ones (tests).
    bool hittable() const;

protected:
    vp::Routine KnockDownSequence(vp::Ref<vp::SceneObject> inflictor);
    vp::Routine GroundHit();
    // Stops routines here and on the bridge.
    void stopEveryRoutine();
    // Keeps the bridge's push direction on the side the enemy faces.
    void syncBridgeDirection();
    void trigger(const char* name);
    void setFloat(const char* name, float v);

    int AttackCounter = 0;
    int32_t HitLayerMask = 0;
    vp::Vec3 moveDirection{0, 0, 0};
    vp::Vec3 fixedVelocity{0, 0, 0};
    bool updateVelocity = false;
    bool canDefendAttacking_ = false;
    bool isOnce = false;
};

}  // namespace vorthane
