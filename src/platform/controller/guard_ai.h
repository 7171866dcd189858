// GuardAI: a guard that chases the player while its object is active, navigating on the level's
// NavGrid (replanning every `replanInterval` or when the player changes cell), faces the player
// and hits in range (with nothing solid in between) with a cooldown: the swing's punch lands at the animator's "MeleeHit" event, or
// `hitDelay` after the swing when the animator sends none. Takes hits from the prisoner's melee ("Hit"); at 0 health it
// is knocked out: falls ("Dead"), stops blocking (its collider goes off), stays down and raises
// onKnockOut once. Deactivated it stops and forgets its path; shown again it resumes the chase.
#pragma once

#include "platform/controller/nav_agent.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_event.h"

namespace vp {

class Animator;
class CharacterController;
class SceneObject;

class GuardAI : public Behaviour {
public:
    // Health when full.
    float maxHealth = 60.0f;
    // Damage of one hit on the player.
    float damagePerHit = 10.0f;
    // Chase speed (m/s).
    float moveSpeed = 3.5f;
    // Distance (between centres) from which a hit reaches the player (metres).
    float attackRange = 1.4f;
    // Seconds between hits.
    float attackCooldown = 1.2f;
    // Delay from the swing to the hit landing (seconds).
    float hitDelay = 0.3f;
    // The player is chased within this distance (metres; 0: from anywhere).
    float sightRange = 0.0f;
    // Seconds between path plans while the player stays in one cell.
    float replanInterval = 0.5f;
    // Turning speed (degrees per second).
    float turnSpeed = 540.0f;
    // Downward acceleration (m/s^2).
    float gravity = 20.0f;
    // Raised once when the guard is knocked out.
    SceneEvent onKnockOut;

    float health() const { return health_; }
    bool isKnockedOut() const { return knockedOut_; }
    // Takes a hit of `damage` (nothing once knocked out or for `damage` <= 0); at 0 health the
    // guard is knocked out.
    void takeHit(float damage);
    // Whether the guard is chasing now (a live target in sight, not down, not in reach).
    bool chasing() const { return chasing_; }
    // The navigation state (tests, benchmarks).
    const NavAgent& agent() const { return agent_; }

    // Sets tag "Enemy" and layer 9; finds its parts; fills health.
    void awake() override;
    void update() override;
    // Stops: no pending hit, no path, idle pose.
    void onDisable() override;
    // Lands the pending swing's hit if the player is still in reach (timed call; once a swing).
    void landHit();
    // The animator's impact event of the guard's punch: lands the pending hit now.
    void MeleeHit(int tier);

private:
    void knockOut();
    SceneObject* findTarget();
    // Whether `target` stands within `range` with nothing solid in between.
    bool inReach(SceneObject* target, float range) const;

    Ref<CharacterController> controller_;
    Ref<Animator> animator_;
    Ref<SceneObject> target_;
    NavAgent agent_;
    float health_ = -1.0f;
    float verticalSpeed_ = 0.0f;
    double nextAttack_ = 0.0;
    bool knockedOut_ = false;
    bool chasing_ = false;
    bool swingPending_ = false;
};

}  // namespace vp
