/*
 * Carries out an enemy's movement, attacks and reactions, and leaves the choice of when to the
 * derived class. Movement works by request: Move and the knockdown routine store a velocity, and
 * the next fixed update hands it to the body once, so the last request before a step wins.
 * enemyState ties the rest together: Move reads it to choose between walking and stopping, and Hit
 * reads it to decide whether a blow counts. ATTACK, the hit reaction and the knockdown routines
 * lead back to idle by scheduling Ready, so Hit cancels pending calls and routines before it
 * starts a new reaction.
 */
#include "brawl/enemy/enemy_actions_nc.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/feedback/audio_player_nc.h"
#include "brawl/feedback/cam_shake_nc.h"
#include "brawl/feedback/cam_slow_motion_delay_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl/units/nc_health_system.h"
#include "brawl/units/unit_animator_nc.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

namespace {

// Vectors no longer than 0.00001 give zero instead of a division by almost nothing, so a caller
// without a direction gets no movement and no lookahead.
vp::Vec3 normalisedOrZero(vp::Vec3 v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : vp::Vec3(0, 0, 0);
}

float gameNow() { return static_cast<float>(vp::engine().time().time); }

}  // namespace

void EnemyActionsNC::trigger(const char* name) {
    if (animator) animator->SetAnimatorTrigger(name);
}

void EnemyActionsNC::setFloat(const char* name, float v) {
    if (animator) animator->SetAnimatorFloat(name, v);
}

// Fills only the references left unset, so those assigned beforehand win. The hit mask and
// canDefendAttacking_ are taken from their switches here, and changing canHitEnemies,
// canHitDestroyableObjects or canDefendDuringAttack later does not alter them.
void EnemyActionsNC::OnStart() {
    if (!rb) rb = object()->getComponent<vp::Rigidbody>();
    if (!capsule) capsule = object()->getComponent<vp::CapsuleCollider>();
    if (!animator) animator = object()->getComponentInChildren<UnitAnimatorNC>();
    if (pickARandomName) enemyName = GetRandomName();
    if (!target) target = vp::engine().findWithTag("Player");
    EnemyManagerNC::getActiveEnemies();
    canDefendAttacking_ = canDefendDuringAttack;
    HitLayerMask = vp::layerBit(vp::kLayerPlayer);
    if (canHitEnemies) HitLayerMask |= vp::layerBit(vp::kLayerEnemy);
    if (canHitDestroyableObjects) HitLayerMask |= vp::layerBit(vp::kLayerDestroyableObject);
}

// Applies a request once and clears it; on a step without a new request this method leaves the
// body's velocity alone.
void EnemyActionsNC::OnFixedUpdate() {
    if (!updateVelocity) return;
    if (rb) rb->setVelocity(fixedVelocity);
    updateVelocity = false;
}

void EnemyActionsNC::OnLateUpdate() {
    if (!animator || !animator->animator || !animator->animator->applyRootMotion) return;
    vp::Transform& model = animator->object()->transform();
    const vp::Vec3 offset = model.localPosition();
    if (glm::dot(offset, offset) < 1e-10f) return;
    object()->transform().setPosition(object()->transform().position() + offset);
    // Without this reset an offset that stays on the model would be added to the root again on the
    // next frame.
    model.setLocalPosition(vp::Vec3(0, 0, 0));
}

void EnemyActionsNC::SetVelocity(vp::Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

// Callers that want a full stop set enemyState first, because the stop depends on it and zeroes
// the vertical speed too. In other states only x and z of the vector count; the vertical speed is
// carried over with one physics step of gravity added, so a walk request does not cancel a fall.
void EnemyActionsNC::Move(vp::Vec3 vector, float speed) {
    if (stateIn(enemyState, {UNITSTATENC::DEATH, UNITSTATENC::ATTACK, UNITSTATENC::DEFEND, UNITSTATENC::GROUNDHIT,
                             UNITSTATENC::HIT, UNITSTATENC::IDLE, UNITSTATENC::KNOCKDOWNGROUNDED, UNITSTATENC::STANDUP})) {
        SetVelocity(vp::Vec3(0, 0, 0));
        return;
    }
    const float vy = rb ? rb->velocity().y : 0.0f;
    SetVelocity(vp::Vec3(vector.x * speed, vy + vp::Physics::gravity().y * static_cast<float>(vp::engine().time().fixedDeltaTime),
                         vector.z * speed));
}

// A forward direction with positive x counts as Left and one with negative x as Right. At exactly
// 0 the earlier direction stays.
void EnemyActionsNC::syncBridgeDirection() {
    if (!animator) return;
    const float fx = object()->transform().forward().x;
    if (fx != 0) animator->SetDirection(fx > 0 ? DIRECTIONNC::Left : DIRECTIONNC::Right);
}

void EnemyActionsNC::LookAtTarget(vp::SceneObject* _target) {
    if (!_target) return;
    // Across the floor: an enemy does not tilt towards a jumping player.
    vp::Vec3 to = _target->transform().position() - object()->transform().position();
    to.y = 0;
    // A target straight above or below gives no direction across the floor, so the present
    // rotation is kept.
    if (glm::length(to) < 0.00001f) return;
    object()->transform().setRotation(vp::lookRotation(to));
    syncBridgeDirection();
}

// Relies on `distance` being fresh, since it chooses between approach, retreat and standing from
// that field and does not measure again. The state becomes WALK before any Move, as Move would
// answer IDLE with a stop.
void EnemyActionsNC::WalkTo(float proximityRange, float movementMargin) {
    LookAtTarget(target.get());
    enemyState = UNITSTATENC::WALK;
    if (!target) return;
    // With the default attackRangeDistance 1.4 and hitZRange 2, the limit below is min(1.4, 0.8) =
    // 0.8. A ZSpread of 1.3 becomes 0.8, inside the attack depth of 1, and a negative one becomes
    // 0.
    float z = ZSpread;
    // An engaging enemy's approach point stays inside its own depth band, or it would stand in
    // close range for ever, never in attack range.
    if (enemyTactic == ENEMYTACTICNC::ENGAGE) z = std::clamp(z, 0.0f, std::min(attackRangeDistance, hitZRange * 0.4f));
    const vp::Vec3 own = object()->transform().position();
    const vp::Vec3 tp = target->transform().position();
    const float dx = tp.x - own.x;
    // Move only files a request, so this reads the velocity the body has now, not the one just
    // asked for. The animator gets the square, negated when backing away: 1.2 backwards shows as
    // -1.44.
    const auto speedSq = [&] {
        const vp::Vec3 v = rb ? rb->velocity() : vp::Vec3(0, 0, 0);
        return glm::dot(v, v);
    };
    // Between the two limits the enemy stands still, which keeps it from jittering: with
    // proximityRange 2 and a margin of 1 it approaches from 2 outwards, retreats from 1 inwards
    // and waits in between.
    if (distance >= proximityRange) {
        moveDirection = vp::Vec3(dx, 0, tp.z - (own.z + z));
        // moveDirection has to be set before this line because the wall and cliff tests probe
        // along it. The tests stop at the first refusal, so a flag whose test was not reached
        // keeps its earlier value.
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted()) {
            Move(normalisedOrZero(moveDirection), walkSpeed);
            setFloat("MovementSpeed", speedSq());
            return;
        }
    }
    if (distance <= proximityRange - movementMargin) {
        moveDirection = vp::Vec3(-dx, 0, 0);
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted()) {
            Move(normalisedOrZero(moveDirection), walkBackwardSpeed);
            setFloat("MovementSpeed", -speedSq());
            return;
        }
    }
    Move(vp::Vec3(0, 0, 0), 0);
    setFloat("MovementSpeed", 0);
}

// Sweeps from the capsule's centre to 0.1 above the bottom of its bounds. The rounded end then
// reaches below the feet by the radius less 0.1, so a radius of 0.4 finds ground up to 0.3 below.
// Without a capsule the enemy counts as grounded.
bool EnemyActionsNC::IsGrounded() {
    if (!capsule) return isGrounded = true;
    const vp::Bounds b = capsule->bounds();
    const vp::Vec3 c = b.center;
    const float h = b.extents.y;
    isGrounded = !vp::Physics::overlapCapsule(c, c + vp::Vec3(0, -(h - 0.1f), 0), capsule->worldShape().radius,
                                              CollisionLayer, false)
                      .empty();
    return isGrounded;
}

// Places a sphere of the capsule's radius lookaheadDistance along moveDirection. With a distance
// of 0 or no direction it tests the space around the body itself.
bool EnemyActionsNC::WallSpotted() {
    if (!capsule) return wallspotted = false;
    const vp::Vec3 d = normalisedOrZero(moveDirection);
    const vp::Vec3 centre = object()->transform().position() + capsule->center + d * lookaheadDistance;
    wallspotted = !vp::Physics::overlapSphere(centre, capsule->worldShape().radius, CollisionLayer, false).empty();
    return wallspotted;
}

// Only the x share of the direction moves the probe: for a direction of (3, 0, 4) it is 0.6, so a
// radius of 0.4 and a lookahead of 0.6 put it 0.6 to the side. The ray starts 0.3 above the
// enemy's position and is 1 long, so a floor more than 0.7 below that position counts as a cliff.
bool EnemyActionsNC::PitfallSpotted() {
    if (ignoreCliffs) return cliffSpotted = false;
    const float sx = normalisedOrZero(moveDirection).x;
    const float r = capsule ? capsule->worldShape().radius : 0.0f;
    const vp::Vec3 from = object()->transform().position() + vp::Vec3(0, 0.3f, 0) + vp::Vec3(1, 0, 0) * ((r + lookaheadDistance) * sx);
    cliffSpotted = !vp::Physics::raycast(from, vp::Vec3(0, -1, 0), 1.0f, CollisionLayer, false).hit();
    return cliffSpotted;
}

// Returning early, for an empty list or a jumping player, leaves the state and the attack timer
// untouched, so the attack can be tried again at once. The state is set before Move so that Move
// stops the body.
void EnemyActionsNC::ATTACK() {
    if (AttackList.empty()) return;
    if (!AttackPlayerAirborne && target)
        if (auto* movement = target->getComponent<PlayerMovementNC>(); movement && movement->jumpInProgress) return;
    enemyState = UNITSTATENC::ATTACK;
    Move(vp::Vec3(0, 0, 0), 0);
    LookAtTarget(target.get());
    if (PickRandomAttack) AttackCounter = vp::random::range(0, static_cast<int>(AttackList.size()));
    // Keeps the index valid even if the list has become shorter since the counter was last
    // advanced.
    AttackCounter = std::clamp(AttackCounter, 0, static_cast<int>(AttackList.size()) - 1);
    DamageObjectNC& a = AttackList[static_cast<size_t>(AttackCounter)];
    trigger(a.animTrigger.c_str());
    // This points into AttackList, so the list must not be resized or replaced while the attack
    // still has to land.
    lastAttack = &a;
    a.inflictor = object();
    lastAttackTime = gameNow();
    // Ends the attack state after the attack's own duration, unless Hit or a death cancels the
    // call first.
    invoke("Ready", a.duration);
    // Attacks take turns when they are not random: three of them run 0, 1, 2, 0.
    if (!PickRandomAttack) AttackCounter = (AttackCounter + 1) % static_cast<int>(AttackList.size());
}

// The box is centred one forward vector from the enemy's position and stays aligned with the world
// axes, so CollSize is its width and height and hitZRange its depth, whichever way the enemy
// faces.
void EnemyActionsNC::CheckForHit() {
    if (!lastAttack) return;
    const DamageObjectNC attack = *lastAttack;  // a target's reaction may change the list
    const vp::Vec3 centre = object()->transform().position() + object()->transform().forward();
    const vp::Vec3 half(attack.CollSize / 2, attack.CollSize / 2, hitZRange / 2);
    for (vp::Collider* c : vp::Physics::overlapBox(centre, half, vp::Quat(1, 0, 0, 0), HitLayerMask, false)) {
        vp::SceneObject* o = c->object();
        // A hit dealt earlier in this loop may have destroyed an object that is still in the
        // results.
        if (o->destroyed()) continue;
        auto* target = o->getComponent<IDamagableNC>();
        // With canHitEnemies the mask takes in the enemy layer, so the attacker can find itself in
        // its own box.
        if (target && target != static_cast<IDamagableNC*>(this)) target->Hit(attack);
    }
}

// KNOCKDOWN, GROUNDHIT and DEATH are absent, so an enemy in flight or already reacting to a ground
// hit cannot be struck again.
bool EnemyActionsNC::hittable() const {
    return stateIn(enemyState, {UNITSTATENC::ATTACK, UNITSTATENC::DEFEND, UNITSTATENC::HIT, UNITSTATENC::IDLE,
                                UNITSTATENC::KICK, UNITSTATENC::PUNCH, UNITSTATENC::STANDUP, UNITSTATENC::WALK,
                                UNITSTATENC::KNOCKDOWNGROUNDED});
}

void EnemyActionsNC::stopEveryRoutine() {
    stopAllRoutines();
    if (animator) animator->stopAllRoutines();
}

// Refusals come first and change nothing. A hit that counts interrupts what was going on, then
// ends in one of five ways: block, death, ground hit, knockdown or a plain hit reaction. A lying
// enemy can only be reached by a ground attack.
void EnemyActionsNC::Hit(DamageObjectNC d) {
    // A dead enemy (or one being destroyed) takes no more hits, whatever its state reads.
    if (isDead || object()->destroyed() || !d.inflictor) return;
    if (!hittable() || (enemyState == UNITSTATENC::KNOCKDOWNGROUNDED && !d.isGroundAttack)) return;
    // A Ready left over from an attack or an earlier hit would otherwise cut the new reaction
    // short, and a knockdown still waiting to stand up would go on underneath it.
    cancelInvoke();
    stopEveryRoutine();
    Move(vp::Vec3(0, 0, 0), 0);
    // Being hit restarts the attack interval, even when the hit is then blocked.
    lastAttackTime = gameNow();
    const bool defendable = stateIn(enemyState, {UNITSTATENC::IDLE, UNITSTATENC::WALK, UNITSTATENC::DEFEND}) ||
                            (canDefendAttacking_ && enemyState == UNITSTATENC::ATTACK);
    if (!d.DefenceOverride && defendable) {
        // With r from 0 to 99, a defendChance of 30 blocks on 0 to 29. A block returns before the
        // damage, the hit effect and the shake.
        const int r = vp::random::range(0, 100);
        if (defendChance > static_cast<float>(r)) {
            Defend();
            return;
        }
    }
    const vp::Vec3 own = object()->transform().position();
    GlobalAudioPlayerNC::PlaySFXAtPosition(d.hitSFX, own);
    // The effect sits on the enemy across the floor but takes its height from the striker: an
    // inflictor at y 0.5 with a collHeight of 1 shows it at 1.5.
    ShowHitEffectAtPosition(vp::Vec3(own.x, d.inflictor->transform().position().y + d.collHeight, own.z));
    if (CamShakeNC* shake = mainCamShake()) shake->Shake(0.1f);
    if (CamSlowMotionDelayNC* slow = mainSlowMotion()) {
        slow->StartHitStop(d.knockDown);
        if (d.slowMotionEffect) slow->StartSlowMotionDelay(0.2f);
    }
    if (animator) animator->FlashOnHit();
    if (auto* health = object()->getComponent<NCHealthSystem>()) {
        health->SubstractHealth(d.damage);
        // At zero hit points no further reaction may start, or its state and its Ready would
        // compete with the death.
        if (health->CurrentHp == 0) return;
    }
    // Tested before knockDown, so a ground attack that also knocks down does not throw a lying
    // enemy up again.
    if (enemyState == UNITSTATENC::KNOCKDOWNGROUNDED) {
        stopEveryRoutine();
        enemyState = UNITSTATENC::GROUNDHIT;
        startRoutine(GroundHit());
        return;
    }
    if (d.knockDown) {
        startRoutine(KnockDownSequence(d.inflictor));
        return;
    }
    trigger(vp::random::range(1, 3) == 1 ? "Hit1" : "Hit2");
    enemyState = UNITSTATENC::HIT;
    // Turning first matters: it sets the bridge's direction, and the negative force below then
    // pushes the enemy backwards from the side it faces.
    LookAtTarget(d.inflictor.get());
    if (animator) animator->AddForce(-KnockbackForce);
    if (enemyTactic != ENEMYTACTICNC::ENGAGE) EnemyManagerNC::setAgressive(object());
    invoke("Ready", hitRecoveryTime);
}

// Schedules no Ready of its own, and Hit has already cancelled any pending one.
void EnemyActionsNC::Defend() {
    enemyState = UNITSTATENC::DEFEND;
    if (animator) animator->ShowDefendEffect();
    trigger("Defend");
    GlobalAudioPlayerNC::PlaySFX("DefendHit");
}

// Runs over many physics steps: launch, rise, fall, slide, lie, stand up. Each wait on the body
// has a step limit, so the sequence moves on even if the expected motion does not come.
vp::Routine EnemyActionsNC::KnockDownSequence(vp::Ref<vp::SceneObject> inflictor) {
    enemyState = UNITSTATENC::KNOCKDOWN;
    co_await vp::physicsStep();
    // The inflictor may be gone after the wait above; it then counts as standing on the positive x
    // side. With the inflictor at x 5, the enemy at 3 and a KnockbackForce of 4, the launch speed
    // in x is -4.
    const float dir = (!inflictor || inflictor->transform().position().x > object()->transform().position().x) ? 1.0f : -1.0f;
    trigger("KnockDown_Up");
    // Thrown up and away from the inflictor; a step cap keeps a body pinned under a ledge from
    // waiting for ever.
    for (int steps = 0; IsGrounded() && steps < 25; ++steps) {
        SetVelocity(vp::Vec3(KnockbackForce * -dir, KnockdownUpForce, 0));
        co_await vp::physicsStep();
    }
    for (int steps = 0; rb && rb->velocity().y >= 0 && steps < 250; ++steps) co_await vp::physicsStep();
    trigger("KnockDown_Down");
    for (int steps = 0; !IsGrounded() && steps < 500; ++steps) co_await vp::physicsStep();
    trigger("KnockDown_End");
    GlobalAudioPlayerNC::PlaySFXAtPosition("Drop", object()->transform().position());
    setFloat("MovementSpeed", 0);
    if (animator) animator->ShowDustEffectLand();
    enemyState = UNITSTATENC::KNOCKDOWNGROUNDED;
    Move(vp::Vec3(0, 0, 0), 0);
    if (CamShakeNC* shake = mainCamShake()) shake->Shake(0.3f);
    if (animator) animator->ShowDustEffectLand();
    // The stop requested by Move is still pending here, so the body has its landing velocity. The
    // first request of the loop replaces that stop, and the slide starts from the landing speed.
    const vp::Vec3 from = rb ? rb->velocity() : vp::Vec3(0, 0, 0);
    // t grows by twice the step time, so the slide fades out over about half a second of physics
    // time; at t 0.5 half of the landing speed in x and z is left.
    for (float t = 0; t < 1;) {
        const float vy = rb ? rb->velocity().y : 0.0f;
        const float step = static_cast<float>(vp::engine().time().fixedDeltaTime);
        const vp::Vec3 a(from.x, vy + vp::Physics::gravity().y * step, from.z);
        const vp::Vec3 b(0, vy, 0);
        SetVelocity(a + (b - a) * t);
        t += step * 2;
        co_await vp::physicsStep();
    }
    Move(vp::Vec3(0, 0, 0), 0);
    // The enemy stays KNOCKDOWNGROUNDED during this wait, which is when ground attacks can reach
    // it.
    co_await vp::waitSeconds(KnockdownTimeout);
    enemyState = UNITSTATENC::STANDUP;
    trigger("StandUp");
    invoke("Ready", standUpTime);
}

// Started by a ground hit and also by the death of a lying enemy. After a ground hit the state
// stays GROUNDHIT until Ready, so the enemy cannot be hit while it gets up this way.
vp::Routine EnemyActionsNC::GroundHit() {
    cancelInvoke();
    GlobalAudioPlayerNC::PlaySFXAtPosition("EnemyGroundPunchHit", object()->transform().position());
    trigger("GroundHit");
    co_await vp::waitSeconds(KnockdownTimeout);
    // A dead enemy stays down.
    if (!isDead) trigger("StandUp");
    invoke("Ready", standUpTime);
}

void EnemyActionsNC::ShowHitEffectAtPosition(vp::Vec3 pos) {
    if (vp::SceneObject* original = vp::resources().loadTemplate("HitEffect"))
        vp::engine().instantiate(*original, pos, vp::Quat(1, 0, 0, 0));
}

// Sets IDLE before Move, which turns the request into a full stop. Delayed calls name this method
// by string, so renaming it means changing those strings as well.
void EnemyActionsNC::Ready() {
    enemyState = UNITSTATENC::IDLE;
    trigger("Idle");
    setFloat("MovementSpeed", 0);
    Move(vp::Vec3(0, 0, 0), 0);
}

// Scales the fields in place, so a second call would compound the first. A walkSpeed of 1.95 ends
// between 1.56 and 2.34, while a value of 0 stays 0.
void EnemyActionsNC::SetRandomValues() {
    walkSpeed *= vp::random::range(0.8f, 1.2f);
    walkBackwardSpeed *= vp::random::range(0.8f, 1.2f);
    attackInterval *= vp::random::range(0.7f, 1.5f);
    KnockdownTimeout *= vp::random::range(0.7f, 1.5f);
    KnockdownUpForce *= vp::random::range(0.8f, 1.2f);
    KnockbackForce *= vp::random::range(0.7f, 1.5f);
}

// Only announces the removal to listeners of the shared event; it does not destroy the object
// itself.
void EnemyActionsNC::DestroyUnit() {
    isOnce = true;
    if (OnUnitDestroy.hasListeners()) OnUnitDestroy.raise(object());
}

std::string EnemyActionsNC::GetRandomName() {
    const std::string* text = enemyNamesList.empty() ? nullptr : vp::resources().loadText(enemyNamesList);
    if (!text) {
        vp::log::info("no list of names was found, please create 'EnemyNames.txt' that contains a list of enemy names "
                      "and put it in the 'Resources' folder.");
        return "";
    }
    // Starting with one empty entry keeps the draw below valid for an empty text. Each line break
    // character starts a new entry, so a "\r\n" ending leaves an empty one between two names.
    std::vector<std::string> names(1);
    for (char ch : *text) {
        if (ch == '\n' || ch == '\r') names.emplace_back();
        else names.back() += ch;
    }
    // Empty entries are drawn again, at most 100 times, so a text of nothing but blank lines ends
    // with "" instead of looping for ever.
    for (int i = 0; i < 100; ++i) {
        const std::string& pick = names[static_cast<size_t>(vp::random::range(0, static_cast<int>(names.size())))];
        if (!pick.empty()) return pick;
    }
    return "";
}

VP_REGISTER(RANGENC) { type.VP_ENUM(ATTACKRANGE).VP_ENUM(CLOSERANGE).VP_ENUM(MIDRANGE).VP_ENUM(FARRANGE); }
VP_REGISTER(ENEMYTACTICNC) {
    type.VP_ENUM(ENGAGE).VP_ENUM(KEEPCLOSEDISTANCE).VP_ENUM(KEEPMEDIUMDISTANCE).VP_ENUM(KEEPFARDISTANCE).VP_ENUM(STANDSTILL);
}

VP_REGISTER(EnemyActionsNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(target)
        .VP_FIELD(animator)
        .VP_FIELD(GFX)
        .VP_FIELD(rb)
        .VP_FIELD(capsule)
        .VP_FIELD(AttackList)
        .VP_FIELD(PickRandomAttack)
        .VP_FIELD(hitZRange)
        .VP_FIELD(defendChance)
        .VP_FIELD(hitRecoveryTime)
        .VP_FIELD(standUpTime)
        .VP_FIELD(canDefendDuringAttack)
        .VP_FIELD(AttackPlayerAirborne)
        .VP_FIELD(canHitEnemies)
        .VP_FIELD(canHitDestroyableObjects)
        .VP_FIELD(lastAttackTime)
        .VP_FIELD(pickARandomName)
        .VP_FIELD(enemyNamesList)
        .VP_FIELD(enemyName)
        .VP_FIELD(attackRangeDistance)
        .VP_FIELD(closeRangeDistance)
        .VP_FIELD(midRangeDistance)
        .VP_FIELD(farRangeDistance)
        .VP_FIELD(RangeMarging)
        .VP_FIELD(walkSpeed)
        .VP_FIELD(walkBackwardSpeed)
        .VP_FIELD(sightDistance)
        .VP_FIELD(attackInterval)
        .VP_FIELD(rotationSpeed)
        .VP_FIELD(lookaheadDistance)
        .VP_FIELD(ignoreCliffs)
        .VP_FIELD(KnockdownTimeout)
        .VP_FIELD(KnockdownUpForce)
        .VP_FIELD(KnockbackForce)
        .VP_FIELD(CollisionLayer)
        .VP_FIELD(randomizeValues)
        .VP_FIELD(zSpreadMultiplier)
        .VP_FIELD(range)
        .VP_FIELD(enemyTactic)
        .VP_FIELD(enemyState)
        .VP_FIELD(targetSpotted)
        .VP_FIELD(cliffSpotted)
        .VP_FIELD(wallspotted)
        .VP_FIELD(isGrounded)
        .VP_FIELD(isDead)
        .VP_FIELD(distance)
        .VP_FIELD(ZSpread)
        .VP_FIELD(distanceToTarget)
        .VP_METHOD(Move)
        .VP_METHOD(WalkTo)
        .VP_METHOD(IsGrounded)
        .VP_METHOD(WallSpotted)
        .VP_METHOD(PitfallSpotted)
        .VP_METHOD(ATTACK)
        .VP_METHOD(CheckForHit)
        .VP_METHOD(Defend)
        .VP_METHOD(Ready)
        .VP_METHOD(SetRandomValues)
        .VP_METHOD(DestroyUnit)
        .VP_METHOD(GetRandomName);
}

}  // namespace vorthane
