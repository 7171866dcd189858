/*
 * Runs the player's attacks and hit reactions around one shared unit state, which decides what
 * input and which hits are accepted. An input event picks an attack record, lastAttack_ is pointed
 * at it, and a delayed Ready() either starts the queued combo step or returns to IDLE.
 * CheckForHit() and jumpKick() read lastAttack_ to find and strike targets, so the record it
 * points to must stay alive between those calls. Hit() cancels whatever was scheduled before it
 * blocks, staggers or starts the knockdown routine. Movement requests go through SetVelocity() and
 * reach the body in fixedUpdate().
 */
#include "brawl/player/player_combat_nc.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "brawl/enemy/enemy_actions_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/feedback/audio_player_nc.h"
#include "brawl/feedback/cam_shake_nc.h"
#include "brawl/feedback/cam_slow_motion_delay_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl/stage/ui_manager_beat_em_up.h"
#include "brawl/units/nc_health_system.h"
#include "brawl/units/unit_animator_nc.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/value.h"
#include "platform/scene/resources.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

float gameNow() { return static_cast<float>(vp::engine().time().time); }

}  // namespace

// The input events are static, so they are not tied to one manager object; each add here needs its
// matching remove in onDisable().
void PlayerCombatNC::onEnable() {
    NCInputManager::onInputEvent.add(this, &PlayerCombatNC::OnInputEvent);
    NCInputManager::onDirectionInputEvent.add(this, &PlayerCombatNC::OnDirectionInputEvent);
}

void PlayerCombatNC::onDisable() {
    NCInputManager::onInputEvent.remove(this, &PlayerCombatNC::OnInputEvent);
    NCInputManager::onDirectionInputEvent.remove(this, &PlayerCombatNC::OnDirectionInputEvent);
}

void PlayerCombatNC::start() {
    if (!animator) animator = object()->getComponentInChildren<UnitAnimatorNC>();
    playerState_ = object()->getComponent<UnitStateNC>();
    rb_ = object()->getComponent<vp::Rigidbody>();
    movement_ = object()->getComponent<PlayerMovementNC>();
    HitLayerMask_ = vp::layerBit(vp::kLayerEnemy) | vp::layerBit(vp::kLayerDestroyableObject);
    if (!animator) vp::log::error("No player animator found inside " + object()->name);
    if (!playerState_) vp::log::error("No playerState component found on " + object()->name);
    if (!rb_) vp::log::error("No rigidbody component found on " + object()->name);
    // Copied once: changing invulnerableDuringJump after start() no longer affects hittable().
    hitInJump_ = !invulnerableDuringJump;
}

// Without a state component the player reads as IDLE for good, since setState() then has nowhere
// to store a change.
UNITSTATENC PlayerCombatNC::state() const { return playerState_ ? playerState_->currentState : UNITSTATENC::IDLE; }

void PlayerCombatNC::setState(UNITSTATENC s) {
    if (playerState_) playerState_->currentState = s;
}

void PlayerCombatNC::trigger(const std::string& name) {
    if (animator) animator->SetAnimatorTrigger(name);
}

void PlayerCombatNC::setBool(const char* name, bool v) {
    if (animator) animator->SetAnimatorBool(name, v);
}

void PlayerCombatNC::push(float force) {
    if (animator) animator->AddForce(force);
}

void PlayerCombatNC::update() {
    // A custom action freezes this whole update: isGrounded_ keeps its last value and the defend
    // key is not read.
    if (movement_ && movement_->_isPerformingCustomAction) return;
    // One side for the player: the movement's, which the stick keeps.
    if (movement_ && directionSign(movement_->currentDirection) != 0) currentDirection = movement_->currentDirection;
    // The animator's flag wins over the ray when there is an animator. Attack selection uses this
    // cached value, while Hit() and the knockdown cast a fresh ray through IsGrounded().
    isGrounded_ = animator && animator->animator ? animator->animator->getBool("isGrounded") : IsGrounded();
    Defend(NCInputManager::defendKeyDown);
}

void PlayerCombatNC::fixedUpdate() {
    // Returning here leaves updateVelocity_ set, so a velocity requested during the custom action
    // is applied in the first step after it.
    if (movement_ && movement_->_isPerformingCustomAction) {
        if (rb_) rb_->setVelocity(vp::Vec3(0, 0, 0));
        return;
    }
    if (!updateVelocity_) return;
    if (rb_) rb_->setVelocity(fixedVelocity_);
    updateVelocity_ = false;
}

// Root motion shifts the model inside its parent. This moves the player's object by that shift and
// puts the model back at its origin, so the next frame sees only new motion. When the animator
// sits on the player's own object there is no separate child to transfer from, hence the early
// return.
void PlayerCombatNC::lateUpdate() {
    if (!animator || !animator->animator || !animator->animator->applyRootMotion || animator->object() == object()) return;
    vp::Transform& model = animator->object()->transform();
    const vp::Vec3 offset = model.localPosition();
    // The limit is on the squared length, so shifts shorter than 0.00001 are left to add up.
    if (glm::dot(offset, offset) < 1e-10f) return;
    object()->transform().setPosition(object()->transform().position() + offset * -directionSign(currentDirection));
    model.setLocalPosition(vp::Vec3(0, 0, 0));
}

// Only one request is held: a second call before the next physics step replaces the first.
void PlayerCombatNC::SetVelocity(vp::Vec3 v) {
    fixedVelocity_ = v;
    updateVelocity_ = true;
}

// Common start of the punches, kicks, ground, running and jump attacks. It keeps a pointer to `d`,
// not a copy, so `d` has to be a record that outlives the attack, such as a member or an entry of
// a combo list that is not resized meanwhile.
void PlayerCombatNC::doAttack(DamageObjectNC& d, UNITSTATENC s, const char* input) {
    trigger(d.animTrigger);
    setState(s);
    lastAttack_ = &d;
    d.inflictor = object();
    lastAttackTime_ = gameNow();
    lastAttackInput_ = input;
    if (grounded()) SetVelocity(vp::Vec3(0, 0, 0));
    if (d.forwardForce > 0) push(d.forwardForce);
    // A jump kick has no fixed length: jumpKick() runs for as long as the state stays JUMPKICK, so
    // no Ready() is scheduled for it.
    if (s != UNITSTATENC::JUMPKICK) invoke("Ready", d.duration);
}

// Picks the combo entry for a fresh press. With duration 0.4 and comboResetTime 0.5, an attack
// begun at 10.0 s is followed up by a press before 10.9 s; a later press starts again at entry 0.
// So does a press after the last entry: in a list of three, position 2 goes to 0. An empty list
// gives nullptr.
DamageObjectNC* PlayerCombatNC::comboStep(std::vector<DamageObjectNC>& list, bool queued) {
    if (list.empty()) return nullptr;
    const bool continues = lastAttack_ && gameNow() < lastAttackTime_ + lastAttack_->duration + lastAttack_->comboResetTime &&
                           !queued && attackNum_ < static_cast<int>(list.size()) - 1;
    attackNum_ = continues ? attackNum_ + 1 : 0;
    return &list[static_cast<size_t>(attackNum_)];
}

void PlayerCombatNC::OnInputEvent(std::string action, NCBUTTONSTATE buttonState) {
    // The state is read once, and the branches below are tried in order with the first match
    // returning. For a grounded Punch the order is running punch, pickup, weapon swing, ground
    // punch, combo, so moving a branch changes which attack wins.
    const UNITSTATENC s = state();
    if (isDead_ || !stateIn(s, {UNITSTATENC::IDLE, UNITSTATENC::WALK, UNITSTATENC::RUN, UNITSTATENC::JUMPING,
                                UNITSTATENC::PUNCH, UNITSTATENC::KICK, UNITSTATENC::DEFEND}))
        return;
    if (movement_) movement_->RotateAccordingCamera();
    const bool press = buttonState == NCBUTTONSTATE::PRESS;
    const bool g = grounded();
    if (press && action == "Punch" && s == UNITSTATENC::RUN && g) {
        setBool("Run", false);
        if (!RunningPunch.animTrigger.empty()) doAttack(RunningPunch, UNITSTATENC::ATTACK, "Punch");
        return;
    }
    // The flag is what stops a repeat, because neither the state nor a Ready() is set here. In
    // this class Hit() is what clears it.
    if (press && action == "SAttack" && !isSpecialAttack && s == UNITSTATENC::IDLE && g) {
        isSpecialAttack = true;
        trigger("specialattack");
        return;
    }
    if (press && action == "Kick" && s == UNITSTATENC::RUN && g) {
        setBool("Run", false);
        if (!RunningKick.animTrigger.empty()) doAttack(RunningKick, UNITSTATENC::ATTACK, "Kick");
        return;
    }
    if (press && action == "SpecialPower") {
        specialPower();
        return;
    }
    if (press && action == "Punch" && itemInRange && g && !hasWeapon_) {
        interactWithItem();
        return;
    }
    // PUNCH and KICK are accepted here too, so a swing can break into a blow whose Ready() is
    // still pending.
    if (press && action == "Punch" && g && hasWeapon_) {
        useCurrentWeapon();
        return;
    }
    if (press && action == "Punch" && s != UNITSTATENC::PUNCH && g && NearbyEnemyDown()) {
        if (!GroundPunchData.animTrigger.empty()) doAttack(GroundPunchData, UNITSTATENC::GROUNDPUNCH, "Punch");
        return;
    }
    if (press && action == "Kick" && s != UNITSTATENC::KICK && g && NearbyEnemyDown()) {
        if (!GroundKickData.animTrigger.empty()) doAttack(GroundKickData, UNITSTATENC::GROUNDKICK, "Kick");
        return;
    }
    // Position -1 makes the next step entry 0 even inside the timing window. The test runs for
    // releases as well as presses, so a release with another action name also resets the chain.
    if (resetComboChainOnChangeCombo && action != lastAttackInput_) attackNum_ = -1;
    if (press && action == "Punch" && s != UNITSTATENC::PUNCH && s != UNITSTATENC::KICK && g) {
        DamageObjectNC* entry = comboStep(PunchCombo, continuePunchCombo_);
        if (entry && !entry->animTrigger.empty()) doAttack(*entry, UNITSTATENC::PUNCH, "Punch");
        return;
    }
    // A press during a punch is only remembered; Ready() plays the next entry when the current one
    // ends. The last entry cannot queue: with three punches, position 2 fails the test. Clearing
    // the kick flag keeps one chain pending at a time.
    if (press && action == "Punch" && s == UNITSTATENC::PUNCH && !continuePunchCombo_ && g &&
        attackNum_ < static_cast<int>(PunchCombo.size()) - 1) {
        continuePunchCombo_ = true;
        continueKickCombo_ = false;
        return;
    }
    // In the air both buttons give the same kick, recorded as "Kick". JUMPKICK is not among the
    // states accepted at the top, so a second press cannot start another routine during the kick.
    if (press && (action == "Punch" || action == "Kick") && !g) {
        if (JumpKickData.animTrigger.empty()) return;
        doAttack(JumpKickData, UNITSTATENC::JUMPKICK, "Kick");
        startRoutine(jumpKick(), "JumpKick");
        return;
    }
    if (press && action == "Kick" && s != UNITSTATENC::PUNCH && s != UNITSTATENC::KICK && g) {
        DamageObjectNC* entry = comboStep(KickCombo, continueKickCombo_);
        if (entry && !entry->animTrigger.empty()) doAttack(*entry, UNITSTATENC::KICK, "Kick");
        return;
    }
    if (press && action == "Kick" && s == UNITSTATENC::KICK && !continueKickCombo_ && g &&
        attackNum_ < static_cast<int>(KickCombo.size()) - 1) {
        continueKickCombo_ = true;
        continuePunchCombo_ = false;
    }
}

// A zero x keeps the last side. The choice lasts until update(), which takes the movement's
// direction over it whenever that has a side.
void PlayerCombatNC::OnDirectionInputEvent(vp::Vec2 inputVector, bool) {
    if (!stateIn(state(), {UNITSTATENC::IDLE, UNITSTATENC::WALK, UNITSTATENC::RUN, UNITSTATENC::JUMPING,
                           UNITSTATENC::JUMPKICK, UNITSTATENC::LAND, UNITSTATENC::DEFEND}) ||
        inputVector.x == 0)
        return;
    currentDirection = inputVector.x > 0 ? DIRECTIONNC::Right : DIRECTIONNC::Left;
}

void PlayerCombatNC::Ready() {
    // A miss drops the queued step and sets the attack time to 0, which closes the timing window
    // in comboStep() once the game clock has passed the attack's duration plus comboResetTime.
    if (comboContinueOnHit && !targetHit_) {
        continuePunchCombo_ = continueKickCombo_ = false;
        lastAttackTime_ = 0;
    }
    // Advances to the following entry, wrapping to 0 at the end of the list. Both flags are
    // cleared first, so one press buys one step, and targetHit_ is reset so the new step has to
    // land its own hit to carry the chain further. An empty list or an entry without a trigger
    // ends in IDLE.
    const auto next = [&](std::vector<DamageObjectNC>& list, UNITSTATENC s, const char* input) {
        continuePunchCombo_ = continueKickCombo_ = false;
        attackNum_ = attackNum_ + 1 >= static_cast<int>(list.size()) ? 0 : attackNum_ + 1;
        if (attackNum_ < static_cast<int>(list.size()) && !list[static_cast<size_t>(attackNum_)].animTrigger.empty()) {
            targetHit_ = false;
            doAttack(list[static_cast<size_t>(attackNum_)], s, input);
        } else {
            setState(UNITSTATENC::IDLE);
        }
    };
    if (continuePunchCombo_) next(PunchCombo, UNITSTATENC::PUNCH, "Punch");
    else if (continueKickCombo_) next(KickCombo, UNITSTATENC::KICK, "Kick");
    else setState(UNITSTATENC::IDLE);
}

void PlayerCombatNC::CheckForHit() {
    if (!lastAttack_) return;
    // Working on a copy keeps the blow the same for every target, even if a target's reaction
    // changes lastAttack_ or its record.
    const DamageObjectNC attack = *lastAttack_;
    const float h = attack.CollSize / 2;
    const vp::Transform& t = object()->transform();
    // The box rests on the height of the object's position and starts at the body: a CollSize of 1
    // puts the centre 0.5 ahead and 0.5 up, with half extents 0.5, 0.5 and, for the default
    // hitZRange of 2, 1.
    const vp::Vec3 centre = t.position() + t.forward() * h + vp::Vec3(0, h, 0);
    const auto found = vp::Physics::overlapBox(centre, vp::Vec3(h, h, hitZRange / 2), t.rotation(), HitLayerMask_, false);
    if (found.empty()) {
        targetHit_ = false;
        return;
    }
    for (vp::Collider* c : found) {
        // An earlier Hit() in this loop may already have destroyed a later collider's object.
        if (c->object()->destroyed()) continue;
        if (auto* target = c->object()->getComponent<IDamagableNC>()) {
            target->Hit(attack);
            targetHit_ = true;
            onHitLanded.raise(attack.damage);
        }
    }
    // Wear is reported once per check, however many targets the swing struck.
    if (lastAttackInput_ == "WeaponAttack" && targetHit_ && hasWeapon_) currentWeapon_.onHitSomething();
}

// Tests the kick's box every frame, from 0.1 s after the start until the state leaves JUMPKICK.
// Because the same target overlaps for many frames, `struck` remembers each object so that it
// takes one blow per jump.
vp::Routine PlayerCombatNC::jumpKick() {
    setBool("JumpKickActive", true);
    std::vector<vp::Ref<vp::SceneObject>> struck;
    co_await vp::waitSeconds(0.1);
    while (state() == UNITSTATENC::JUMPKICK) {
        if (lastAttack_) {
            const DamageObjectNC attack = *lastAttack_;
            // The box is offset along world x by the side faced and is not rotated: a collDistance
            // of 0.5 with sign -1 puts it 0.5 towards negative x.
            const vp::Vec3 centre = object()->transform().position() + vp::Vec3(0, attack.collHeight, 0) +
                                    vp::Vec3(1, 0, 0) * (attack.collDistance * directionSign(currentDirection));
            const vp::Vec3 half(attack.CollSize / 2, attack.CollSize / 2, hitZRange / 2);
            for (vp::Collider* c : vp::Physics::overlapBox(centre, half, vp::Quat(1, 0, 0, 0), HitLayerMask_, false)) {
                vp::SceneObject* o = c->object();
                if (o->destroyed() || std::any_of(struck.begin(), struck.end(), [&](const auto& r) { return r.get() == o; }))
                    continue;
                struck.emplace_back(o);
                if (auto* target = o->getComponent<IDamagableNC>()) {
                    target->Hit(attack);
                    targetHit_ = true;
                    onHitLanded.raise(attack.damage);
                    if (CamShakeNC* shake = mainCamShake()) shake->Shake(0.1f);
                }
            }
        }
        co_await vp::nextFrame();
    }
}

// States not listed make the player immune: running attacks (ATTACK), weapon swings, pickups, the
// knockdown and standing up. The two jump states depend on hitInJump_.
bool PlayerCombatNC::hittable(UNITSTATENC s) const {
    if (stateIn(s, {UNITSTATENC::DEFEND, UNITSTATENC::HIT, UNITSTATENC::IDLE, UNITSTATENC::LAND, UNITSTATENC::PUNCH,
                    UNITSTATENC::KICK, UNITSTATENC::THROW, UNITSTATENC::WALK, UNITSTATENC::RUN, UNITSTATENC::GROUNDKICK,
                    UNITSTATENC::GROUNDPUNCH}))
        return true;
    return hitInJump_ && (s == UNITSTATENC::JUMPING || s == UNITSTATENC::JUMPKICK);
}

bool PlayerCombatNC::isFacingTarget(vp::SceneObject* g) const {
    if (!g) return false;
    const vp::Transform& t = object()->transform();
    // Anything in the front half-space counts, including a target exactly to the side, where the
    // dot product is 0.
    return glm::dot(t.forward(), g->transform().position() - t.position()) >= 0;
}

bool PlayerCombatNC::IsGrounded() const {
    auto* capsule = object()->getComponent<vp::CapsuleCollider>();
    const vp::Vec3 origin = object()->transform().position() + (capsule ? capsule->center : vp::Vec3(0, 0, 0));
    // The ray reaches 0.1 below the capsule: one 2 units tall gives 1 + 0.1 from its centre.
    // Without a capsule it is 0.1 from the object's position.
    const float length = (capsule ? capsule->bounds().extents.y : 0.0f) + 0.1f;
    return vp::Physics::raycast(origin, vp::Vec3(0, -1, 0), length, vp::layerBit(vp::kLayerEnvironment), false).hit();
}

// The order matters: ignored hits leave first, then blocked ones, and only a hit that gets through
// updates LastHitTime_ and the series. A blocked blow therefore neither starts the hitThreshold
// pause nor counts towards a knockdown.
void PlayerCombatNC::Hit(DamageObjectNC d) {
    isSpecialAttack = false;
    const float now = gameNow();
    if (isDead_ || now < LastHitTime_ + hitThreshold || !hittable(state())) return;
    // A Ready() left over from the interrupted attack would otherwise end the stagger early.
    cancelInvoke();
    if (CamShakeNC* shake = mainCamShake()) shake->Shake(0.1f);
    const vp::Vec3 above = object()->transform().position() + vp::Vec3(0, 1, 0);
    const bool facing = isFacingTarget(d.inflictor.get());
    if (state() == UNITSTATENC::DEFEND && !d.DefenceOverride && (facing || blockAttacksFromBehind)) {
        if (animator) animator->ShowDefendEffect();
        GlobalAudioPlayerNC::PlaySFXAtPosition(defenceHitSFX, above);
        // A positive push is forward, as with forwardForce, so the player slides away from the
        // attacker whether struck from the front or from behind.
        push(facing ? -hitKnockBackForce : hitKnockBackForce);
        return;
    }
    setBool("Defend", false);
    // Hits less than 2 s apart form a series, and this must be computed before LastHitTime_ is
    // overwritten. With knockdownHitCount 3, hits at 10, 11 and 12.5 s count 1, 2, 3 and the third
    // knocks down; a gap of 2 s or more starts again at 1.
    hitKnockDownCount_ = now - LastHitTime_ < static_cast<float>(hitKnockDownResetTime_) ? hitKnockDownCount_ + 1 : 1;
    LastHitTime_ = now;
    if (animator) {
        animator->ShowHitEffect();
        animator->FlashOnHit();
    }
    if (CamSlowMotionDelayNC* slow = mainSlowMotion()) slow->StartHitStop(d.knockDown);
    if (auto* health = object()->getComponent<NCHealthSystem>()) {
        health->SubstractHealth(d.damage);
        // With no health left, neither the stagger nor the knockdown may start.
        if (health->CurrentHp == 0) return;
    }
    // A stagger needs a short series, ground underfoot and a blow that is not itself a knockdown,
    // so a player hit in mid-air goes down on the first blow.
    if ((hitKnockDownCount_ < knockdownHitCount && IsGrounded() && !d.knockDown) || state() == UNITSTATENC::KNOCKDOWN) {
        trigger(vp::random::range(0, 2) == 0 ? "Hit1" : "Hit2");
        SetVelocity(vp::Vec3(0, 0, 0));
        setState(UNITSTATENC::HIT);
        push(facing ? -1.5f : 1.5f);
        GlobalAudioPlayerNC::PlaySFXAtPosition(d.hitSFX, above);
        GlobalAudioPlayerNC::PlaySFXAtPosition(hitVoiceSFX, above);
        invoke("Ready", hitRecoveryTime);
        return;
    }
    hitKnockDownCount_ = 0;
    // Two sequences at once would both drive the velocity and the state.
    stopRoutine("KnockDownSequence");
    startRoutine(KnockDownSequence(d.inflictor), "KnockDownSequence");
    GlobalAudioPlayerNC::PlaySFXAtPosition(d.hitSFX, above);
    GlobalAudioPlayerNC::PlaySFXAtPosition(knockdownVoiceSFX, above);
}

// Throws the player, follows the flight, slides to a stop and stands up. The state stays KNOCKDOWN
// until STANDUP, and as neither is hittable or accepts input, the player is out of play until the
// final IDLE. The attacker's handle is taken by value because the routine outlives the call that
// started it.
vp::Routine PlayerCombatNC::KnockDownSequence(vp::Ref<vp::SceneObject> inflictor) {
    setState(UNITSTATENC::KNOCKDOWN);
    if (animator) animator->stopAllRoutines();
    co_await vp::physicsStep();
    // dir is 1 for an attacker at larger x and -1 otherwise, also when there is none. The throw
    // goes the other way: KnockbackForce 4 and dir 1 give an x velocity of -4.
    const float dir = inflictor && inflictor->transform().position().x > object()->transform().position().x ? 1.0f : -1.0f;
    currentDirection = dir > 0 ? DIRECTIONNC::Left : DIRECTIONNC::Right;
    if (movement_) {
        movement_->jumpInProgress = false;
        movement_->SetDirection(currentDirection);
        movement_->RotateAccordingCamera();
    }
    trigger("KnockDown_Up");
    // fixedUpdate() uses up each request, so the launch is repeated every step until the ground
    // ray misses. The step limits on this and the next two loops let a body that is stuck, or
    // never lands, still reach the stand-up.
    for (int steps = 0; IsGrounded() && steps < 25; ++steps) {
        SetVelocity(vp::Vec3(KnockbackForce * -dir, KnockdownUpForce, 0));
        co_await vp::physicsStep();
    }
    for (int steps = 0; rb_ && rb_->velocity().y >= 0 && steps < 250; ++steps) co_await vp::physicsStep();
    trigger("KnockDown_Down");
    for (int steps = 0; !IsGrounded() && steps < 500; ++steps) co_await vp::physicsStep();
    trigger("KnockDown_End");
    if (CamShakeNC* shake = mainCamShake()) shake->Shake(0.3f);
    if (animator) animator->ShowDustEffectLand();
    GlobalAudioPlayerNC::PlaySFXAtPosition(dropSFX, object()->transform().position());
    const vp::Vec3 from = rb_ ? rb_->velocity() : vp::Vec3(0, 0, 0);
    // Fades the sideways speed out over half a second, as t grows by 2 per second: a landing speed
    // of -4 is down to -2 at t 0.5. The vertical part keeps the body's current speed plus a share
    // of one gravity step that fades the same way.
    for (float t = 0; t < 1;) {
        const vp::Vec3 v = rb_ ? rb_->velocity() : vp::Vec3(0, 0, 0);
        const vp::Vec3 a(from.x, v.y + vp::Physics::gravity().y * static_cast<float>(vp::engine().time().fixedDeltaTime), from.z);
        const vp::Vec3 b(0, v.y, 0);
        SetVelocity(a + (b - a) * std::clamp(t, 0.0f, 1.0f));
        t += static_cast<float>(vp::engine().time().deltaTime) * 2;
        co_await vp::nextFrame();
    }
    SetVelocity(vp::Vec3(0, 0, 0));
    co_await vp::waitSeconds(KnockdownTimeout);
    trigger("StandUp");
    setState(UNITSTATENC::STANDUP);
    co_await vp::waitSeconds(KnockdownStandUpTime);
    setState(UNITSTATENC::IDLE);
}

void PlayerCombatNC::Defend(bool held) {
    const UNITSTATENC s = state();
    // A key held during an attack or a hit reaction does nothing yet. Since update() calls this
    // every frame, defending begins as soon as the state is back to one of these four.
    if (!stateIn(s, {UNITSTATENC::IDLE, UNITSTATENC::DEFEND, UNITSTATENC::WALK, UNITSTATENC::RUN})) return;
    setBool("Defend", held);
    if (held) {
        SetVelocity(vp::Vec3(0, 0, 0));
        setState(UNITSTATENC::DEFEND);
        setBool("Run", false);
    } else if (s == UNITSTATENC::DEFEND) {
        setState(UNITSTATENC::IDLE);
    }
}

// Only the nearest enemy in front and within GroundAttackDistance is judged. With one standing at
// 0.8 and one lying at 1.2 the answer is false, and the press becomes a normal combo blow.
bool PlayerCombatNC::NearbyEnemyDown() const {
    EnemyActionsNC* nearest = nullptr;
    float best = GroundAttackDistance;
    const vp::Vec3 here = object()->transform().position();
    for (const auto& e : EnemyManagerNC::activeEnemies) {
        if (!e || !isFacingTarget(e.get())) continue;
        const float d = glm::distance(e->transform().position(), here);
        if (d < best) {
            best = d;
            nearest = e->getComponent<EnemyActionsNC>();
        }
    }
    return nearest && nearest->enemyState == UNITSTATENC::KNOCKDOWNGROUNDED;
}

void PlayerCombatNC::ItemOutOfRange(vp::SceneObject* item) {
    // With two pickups overlapping, leaving the first must not forget the second, which has
    // replaced it.
    if (itemInRange.get() == item) itemInRange = nullptr;
}

void PlayerCombatNC::interactWithItem() {
    if (!itemInRange) return;
    trigger("Pickup");
    setState(UNITSTATENC::PICKUPITEM);
    SetVelocity(vp::Vec3(0, 0, 0));
    // The item is taken at 0.2 s, before Ready() frees the player at 0.3 s. PICKUPITEM is not
    // hittable, so a blow cannot cancel the two calls in between.
    invoke("Ready", 0.3);
    invoke("pickupItem", 0.2);
}

void PlayerCombatNC::pickupItem() {
    // The item may have gone, or been left behind, during the 0.2 s wait.
    if (vp::SceneObject* item = itemInRange.get()) {
        const vp::Value self(static_cast<const vp::Identity*>(object()));
        vp::engine().sendMessage(item, "OnPickup", &self);
    }
}

void PlayerCombatNC::equipWeapon(const NCWeapon& weapon) {
    if (PlayerWeapon_) vp::engine().destroy(PlayerWeapon_.get());
    PlayerWeapon_ = nullptr;
    currentWeapon_ = weapon;
    currentWeapon_.damageObject.inflictor = object();
    // The weapon counts as carried from here on, so an empty or unloadable prefab still gives a
    // usable weapon, just without an object in the hand.
    hasWeapon_ = true;
    ++carry_;
    if (currentWeapon_.playerHandPrefab.empty()) return;
    vp::SceneObject* original = vp::resources().loadTemplate(currentWeapon_.playerHandPrefab);
    if (!original) return;
    vp::SceneObject* bone = weaponBone ? weaponBone.get() : object();
    PlayerWeapon_ = vp::engine().instantiate(*original, bone);
}

void PlayerCombatNC::useCurrentWeapon() {
    if (!hasWeapon_) return;
    DamageObjectNC& d = currentWeapon_.damageObject;
    setState(UNITSTATENC::USEWEAPON);
    SetVelocity(vp::Vec3(0, 0, 0));
    lastAttackInput_ = "WeaponAttack";
    lastAttackTime_ = gameNow();
    d.inflictor = object();
    lastAttack_ = &d;
    // Cleared so that wear and combo continuation depend on this swing, not on an earlier blow.
    targetHit_ = false;
    if (!d.animTrigger.empty()) trigger(d.animTrigger);
    GlobalAudioPlayerNC::PlaySFX(currentWeapon_.useSound);
    // A swing struck over a punch or kick replaces that blow's end: its pending "Ready" would
    // otherwise cut the swing short and close the combo before the swing has hit.
    cancelInvoke("Ready");
    invoke("Ready", d.duration);
    // A weapon that wears on hits and is on its last use breaks when the swing ends; its earlier
    // uses are counted from CheckForHit(). One that wears on use is charged here, hit or miss.
    // Passing carry_ by value lets the routine recognise the weapon it was started for.
    if (currentWeapon_.degenerateType == DEGENERATETYPENC::DEGENERATEONHIT && currentWeapon_.timesToUse == 1)
        startRoutine(breakWeapon(d.duration, carry_), "BreakWeapon");
    else if (currentWeapon_.degenerateType == DEGENERATETYPENC::DEGENERATEONUSE)
        currentWeapon_.useWeapon();
}

vp::Routine PlayerCombatNC::breakWeapon(float delay, uint64_t carry) {
    co_await vp::waitSeconds(delay);
    // A weapon taken since the swing is another weapon: it does not break with this one.
    if (!hasWeapon_ || carry != carry_) co_return;
    // The place and the break effect come first, because deleteCurrentWeapon() removes the hand
    // object and empties the record.
    const vp::Vec3 where = PlayerWeapon_ ? PlayerWeapon_->transform().position()
                                         : object()->transform().position() + vp::Vec3(0, 1, 0);
    currentWeapon_.BreakWeapon(where);
    deleteCurrentWeapon();
}

void PlayerCombatNC::deleteCurrentWeapon() {
    if (!hasWeapon_) return;
    if (PlayerWeapon_) vp::engine().destroy(PlayerWeapon_.get());
    PlayerWeapon_ = nullptr;
    hasWeapon_ = false;
    // The weapon goes, its last swing stays the last attack: a blow struck inside its window goes on
    // with the combo bare-handed.
    if (lastAttack_ == &currentWeapon_.damageObject) {
        // The copy has to be made before currentWeapon_ is reset below, which would blank the
        // record lastAttack_ points to.
        droppedWeaponAttack_ = currentWeapon_.damageObject;
        lastAttack_ = &droppedWeaponAttack_;
    }
    currentWeapon_ = NCWeapon{};
}

// Borrows the KICK state and the "Kick" input name, so Ready() ends it like a kick, and a Kick
// press meanwhile can queue a step of KickCombo. The trigger is fixed; the record's own
// animTrigger is not used.
void PlayerCombatNC::specialPower() {
    const UNITSTATENC s = state();
    if (s == UNITSTATENC::PUNCH || s == UNITSTATENC::KICK || !grounded()) return;
    if (SpecialPower.empty()) {
        vp::log::error("PlayerCombatNC: no special-power record, special power skipped");
        return;
    }
    if (animator)
        if (vp::Animator* a = animator->object()->getComponent<vp::Animator>()) a->setInteger("AttackIndex", vp::random::range(0, 3));
    trigger("SpecialPower");
    DamageObjectNC& d = SpecialPower.front();
    d.inflictor = object();
    setState(UNITSTATENC::KICK);
    lastAttack_ = &d;
    lastAttackTime_ = gameNow();
    lastAttackInput_ = "Kick";
    if (grounded()) SetVelocity(vp::Vec3(0, 0, 0));
    if (d.forwardForce > 0) push(d.forwardForce);
    invoke("Ready", d.duration);
    setBool("Run", false);
}

void PlayerCombatNC::RewardForWeaponEquipped() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "PlayerCombatNC", "knife video skipped");
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    // The callback can come after this component is gone, so it holds a handle and checks it
    // instead of capturing a bare pointer.
    vp::Ref<PlayerCombatNC> self(this);
    ads->ShowRewardedVideo([self] {
        if (PlayerCombatNC* combat = self.get()) combat->reward();
    });
}

void PlayerCombatNC::reward() {
    equipKnife();
    vp::engine().setTimeScale(1);
}

void PlayerCombatNC::KnifeEquiped() { equipKnife(); }

void PlayerCombatNC::equipKnife() {
    // A copy, so the fallback prefab name is not written into the weapon1 setting.
    NCWeapon knife = weapon1;
    if (knife.playerHandPrefab.empty()) knife.playerHandPrefab = "KnifeHandWeapon_1";
    vp::log::info("Equip");
    equipWeapon(knife);
    // Set on the carried weapon after equipping, which overrides whatever count weapon1 had.
    currentWeapon_.timesToUse = 5;
}

void PlayerCombatNC::LayerToPlayer() { object()->layer = vp::kLayerPlayer; }

void PlayerCombatNC::Death() {
    if (isDead_) return;
    isDead_ = true;
    // Everything running or scheduled is stopped first; RestartRoutine() has to be started after
    // this or it would be stopped too.
    stopAllRoutines();
    if (animator) animator->stopAllRoutines();
    cancelInvoke();
    SetVelocity(vp::Vec3(0, 0, 0));
    GlobalAudioPlayerNC::PlaySFXAtPosition(deathVoiceSFX, object()->transform().position() + vp::Vec3(0, 1, 0));
    setBool("Death", true);
    EnemyManagerNC::PlayerHasDied();
    startRoutine(RestartRoutine(), "RestartRoutine");
}

vp::Routine PlayerCombatNC::RestartRoutine() {
    co_await vp::waitSeconds(2.0);
    // The lookup is repeated after the second wait because the screen manager may disappear in
    // those 1.3 s. The game-over menu appears about 3.3 s after death.
    if (!vp::engine().findObjectOfType<UIManagerBeatEmUp>()) co_return;
    co_await vp::waitSeconds(1.3);
    if (UIManagerBeatEmUp* ui = vp::engine().findObjectOfType<UIManagerBeatEmUp>()) {
        ui->DisableAllScreens();
        ui->ShowMenu("GameOver", false);
    }
}

// invoke() is given "Ready" and "pickupItem" as strings, so renaming either method means changing
// those calls as well.
VP_REGISTER(PlayerCombatNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(weaponBone)
        .VP_FIELD(animator)
        .VP_FIELD(hitZRange)
        .VP_FIELD(PunchCombo)
        .VP_FIELD(KickCombo)
        .VP_FIELD(JumpKickData)
        .VP_FIELD(GroundPunchData)
        .VP_FIELD(GroundKickData)
        .VP_FIELD(RunningPunch)
        .VP_FIELD(RunningKick)
        .VP_FIELD(blockAttacksFromBehind)
        .VP_FIELD(comboContinueOnHit)
        .VP_FIELD(resetComboChainOnChangeCombo)
        .VP_FIELD(invulnerableDuringJump)
        .VP_FIELD(hitRecoveryTime)
        .VP_FIELD(hitThreshold)
        .VP_FIELD(hitKnockBackForce)
        .VP_FIELD(GroundAttackDistance)
        .VP_FIELD(knockdownHitCount)
        .VP_FIELD(KnockdownTimeout)
        .VP_FIELD(KnockdownUpForce)
        .VP_FIELD(KnockbackForce)
        .VP_FIELD(KnockdownStandUpTime)
        .VP_FIELD(knockdownVoiceSFX)
        .VP_FIELD(hitVoiceSFX)
        .VP_FIELD(deathVoiceSFX)
        .VP_FIELD(defenceHitSFX)
        .VP_FIELD(dropSFX)
        .VP_FIELD(currentDirection)
        .VP_FIELD(itemInRange)
        .VP_FIELD(SpecialPower)
        .VP_FIELD(weapon1)
        .VP_FIELD(NewUI)
        .VP_STATIC(isSpecialAttack)
        .VP_METHOD(Ready)
        .VP_METHOD(CheckForHit)
        .VP_METHOD(IsGrounded)
        .VP_METHOD(Death)
        .VP_METHOD(ItemInRange)
        .VP_METHOD(ItemOutOfRange)
        .VP_METHOD(interactWithItem)
        .VP_METHOD(pickupItem)
        .VP_METHOD(useCurrentWeapon)
        .VP_METHOD(deleteCurrentWeapon)
        .VP_METHOD(carriesWeapon)
        .VP_METHOD(RewardForWeaponEquipped)
        .VP_METHOD(reward)
        .VP_METHOD(KnifeEquiped)
        .VP_METHOD(LayerToPlayer)
        .VP_METHOD(dead)
        .VP_METHOD(hitSeries)
        .VP_METHOD(comboPosition);
}

}  // namespace vorthane
