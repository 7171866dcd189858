/*
 * Input events mostly record wishes, and the physics step carries them out: a jump press sets a
 * flag and a direction event stores a vector, while a run request changes the shared unit state at
 * once. fixedUpdate picks the step's direction, turns the player, then runs at most one of
 * take-off, landing, ground motion or air motion. The unit state gates both sides, so a state
 * outside the movement set stops input and motion alike.
 */
#include "brawl/player/player_movement_nc.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "brawl/feedback/audio_player_nc.h"
#include "brawl/player/player_combat_nc.h"
#include "brawl/units/unit_animator_nc.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

// The zero result for a near-vertical vector avoids a division by zero and tells screenRight to
// use its fallback. For example (3, 5, 4) gives (0.6, 0, 0.8).
vp::Vec3 flat(vp::Vec3 v) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : vp::Vec3(0, 0, 0);
}

}  // namespace

void PlayerMovementNC::onEnable() {
    NCInputManager::onInputEvent.add(this, &PlayerMovementNC::OnInputEvent);
    NCInputManager::onDirectionInputEvent.add(this, &PlayerMovementNC::OnDirectionInputEvent);
}

// Must mirror onEnable exactly, since the event lists are shared and outlive this player's enabled
// time.
void PlayerMovementNC::onDisable() {
    NCInputManager::onInputEvent.remove(this, &PlayerMovementNC::OnInputEvent);
    NCInputManager::onDirectionInputEvent.remove(this, &PlayerMovementNC::OnDirectionInputEvent);
}

void PlayerMovementNC::start() {
    if (!animator) animator = object()->getComponentInChildren<UnitAnimatorNC>();
    if (!rb) rb = object()->getComponent<vp::Rigidbody>();
    if (!playerState) playerState = object()->getComponent<UnitStateNC>();
    if (!capsule) capsule = object()->getComponent<vp::CapsuleCollider>();
    if (!animator) vp::log::error("No animator found inside " + object()->name);
    if (!rb) vp::log::error("No Rigidbody component found on " + object()->name);
    if (!playerState) vp::log::error("No UnitState component found on " + object()->name);
    if (!capsule) vp::log::error("No Capsule Collider found on " + object()->name);
    // Replaces the configured value once, so changing IsGamePlay after start does not alter the
    // pull.
    if (IsGamePlay) jumpDownwardsForce = 1;
}

// Without a state component this reads IDLE, so the player can still walk, but setState is dropped
// and RUN never takes hold.
UNITSTATENC PlayerMovementNC::state() const { return playerState ? playerState->currentState : UNITSTATENC::IDLE; }

void PlayerMovementNC::setState(UNITSTATENC s) {
    if (playerState) playerState->currentState = s;
}

void PlayerMovementNC::setBool(const char* name, bool v) {
    if (animator) animator->SetAnimatorBool(name, v);
}

void PlayerMovementNC::setFloat(const char* name, float v) {
    if (animator) animator->SetAnimatorFloat(name, v);
}

// DEFEND is in the list so that input events are still recorded while defending; fixedUpdate rules
// it out separately before moving the body.
bool PlayerMovementNC::inMovementStates() const {
    return stateIn(state(), {UNITSTATENC::IDLE, UNITSTATENC::WALK, UNITSTATENC::RUN, UNITSTATENC::JUMPING,
                             UNITSTATENC::JUMPKICK, UNITSTATENC::LAND, UNITSTATENC::DEFEND});
}

vp::Vec3 PlayerMovementNC::screenRight() const {
    if (PlayerCamera) {
        const vp::Vec3 r = flat(PlayerCamera->transform().right());
        if (glm::length(r) > 0) return r;
    }
    return vp::Vec3(-1, 0, 0);
}

void PlayerMovementNC::RotateAccordingCamera() {
    // With no side chosen the sign is 0 and the facing would be a zero vector, which gives no
    // rotation.
    if (directionSign(currentDirection) == 0) return;
    // Right (-1) faces the screen's right, Left (1) its left.
    const vp::Vec3 facing = screenRight() * -directionSign(currentDirection);
    object()->transform().setRotation(vp::lookRotation(facing));
}

void PlayerMovementNC::SetDirection(DIRECTIONNC dir) {
    currentDirection = dir;
    if (animator) animator->SetDirection(dir);
}

// The flag makes fixedUpdate return at once, so this class leaves the body's velocity alone until
// OnFinishCustomAction clears it.
void PlayerMovementNC::OnCustomAction(const std::string& name) {
    if (_isPerformingCustomAction) return;
    _isPerformingCustomAction = true;
    if (animator) animator->SetAnimatorTrigger(name);
}

void PlayerMovementNC::fixedUpdate() {
    if (_isPerformingCustomAction || ignoreAllInputsExceptCamera) return;
    const vp::Vec2 stick = FixedJoystick ? FixedJoystick->value() : vp::Vec2(0, 0);
    // The stick while it is used, else the keys' or joypad's direction: neither wipes the other.
    inputDirection = stick != vp::Vec2(0, 0) ? stick : eventDirection_;
    if (!inMovementStates() || isDead_ || state() == UNITSTATENC::DEFEND) return;
    if (inputDirection.x != 0) {
        SetDirection(inputDirection.x > 0 ? DIRECTIONNC::Right : DIRECTIONNC::Left);
        RotateAccordingCamera();
    }
    // Take-off has to end the step: groundMove caps vertical speed at 0 and would cancel the jump
    // while the stick is held.
    if (jumpNextFixedUpdate_) {
        jump();
        return;
    }
    // Looked for only during a jump. After CancelJump, or a walk off an edge, touching ground goes
    // straight to groundMove without LAND.
    if (jumpInProgress && IsGrounded()) {
        hasLanded();
        return;
    }
    // A landing at 10.0 with a recovery of 0.1 returns to IDLE on the first step past 10.1, and
    // groundMove can act in that same step.
    if (state() == UNITSTATENC::LAND && vp::engine().time().time - landTime > landRecoveryTime) setState(UNITSTATENC::IDLE);
    const bool grounded = IsGrounded();
    setBool("isGrounded", grounded);
    if (grounded) {
        setBool("Falling", false);
        groundMove();
    } else {
        airMove();
    }
}

void PlayerMovementNC::groundMove() {
    if (state() == UNITSTATENC::LAND || !rb) return;
    if (inputDirection != vp::Vec2(0, 0)) {
        const float speed = state() == UNITSTATENC::RUN ? runSpeed : walkSpeed;
        const vp::Vec3 right = screenRight();
        // The screen's right turned a quarter about the vertical: (-1, 0, 0) gives (0, 0, -1).
        const vp::Vec3 depth(-right.z, 0, right.x);  // away from the camera
        // Input (1, 1) at speed 3 and depth scale 0.7 gives 3 sideways and 2.1 in depth, about
        // 3.66 in all; the diagonal is not normalised.
        vp::Vec3 v = right * (inputDirection.x * speed) + depth * (inputDirection.y * speed * depthSpeedScale);
        // Keeps a falling speed but drops a rising one, so slopes and bumps do not throw the
        // player upwards.
        v.y = std::min(rb->velocity().y, 0.0f);
        rb->setVelocity(v);
        setFloat("MovementSpeed", glm::length(vp::Vec3(v.x, 0, v.z)));
        setBool("Run", state() == UNITSTATENC::RUN);
    } else {
        setFloat("MovementSpeed", 0);
        // This also ends RUN, so a run requested with no direction held is undone on the next
        // ground step.
        setState(UNITSTATENC::IDLE);
        setBool("Run", false);
        // The step the stick is let go the walk stops; later pushes are left to run.
        if (walking_) {
            const vp::Vec3 v = rb->velocity();
            rb->setVelocity(vp::Vec3(0, std::min(v.y, 0.0f), 0));
        }
    }
    // Air and LAND steps do not reach this line, so a walk before a jump is still remembered when
    // the first ground step after landing decides whether to stop the body.
    walking_ = inputDirection != vp::Vec2(0, 0);
}

void PlayerMovementNC::airMove() {
    if (!rb) return;
    const vp::Vec3 v = rb->velocity();
    if (v.y < 0.1f && state() != UNITSTATENC::KNOCKDOWN && !PlayerCombatNC::isSpecialAttack && !IsGamePlay)
        setBool("Falling", true);
    const vp::Vec3 right = screenRight();
    const vp::Vec3 depth(-right.z, 0, right.x);
    if (AllowDepthJumping) {
        // Rounds the stick to -1, 0 or 1, so 0.4 gives no push and 0.6 a full one.
        const float step = std::clamp(std::nearbyint(inputDirection.x), -1.0f, 1.0f);
        float along = glm::dot(vp::Vec3(v.x, 0, v.z), right);
        // Sideways speed builds on what the body already has and is kept when the stick is let go.
        // With both air values at 3 and a 0.02 s step, each step adds 0.18 up to the limit of 3.
        along = std::clamp(along + AirMaxSpeed * step * static_cast<float>(vp::engine().time().fixedDeltaTime) * AirAcceleration,
                           -AirMaxSpeed, AirMaxSpeed);
        vp::Vec3 nv = right * along + depth * (inputDirection.y * ZSpeed);
        // Taken off once per physics step without scaling by time, so the pull depends on the step
        // length.
        nv.y = v.y - jumpDownwardsForce;
        rb->setVelocity(nv);
    } else {
        // Here the stick sets the sideways speed directly: letting go stops it at once, and depth
        // speed is zero.
        vp::Vec3 nv = right * (inputDirection.x * AirMaxSpeed);
        nv.y = v.y - jumpDownwardsForce;
        rb->setVelocity(nv);
    }
}

void PlayerMovementNC::jump() {
    setState(UNITSTATENC::JUMPING);
    jumpNextFixedUpdate_ = false;
    jumpInProgress = true;
    // Replaces the whole velocity, so ground speed is not carried into the jump; airMove builds
    // the sideways part from the next step.
    if (rb) rb->setVelocity(vp::Vec3(0, JumpForce, 0));
    setBool("JumpInProgress", true);
    setBool("Run", false);
    if (animator) {
        animator->SetAnimatorTrigger("JumpUp");
        animator->ShowDustEffectJump();
    }
    if (!jumpUpVoice.empty()) GlobalAudioPlayerNC::PlaySFXAtPosition(jumpUpVoice, object()->transform().position());
}

void PlayerMovementNC::hasLanded() {
    jumpInProgress = false;
    setState(UNITSTATENC::LAND);
    // groundMove leaves the velocity alone during LAND, so without this the player would slide
    // through the recovery.
    if (rb) rb->setVelocity(vp::Vec3(0, 0, 0));
    landTime = static_cast<float>(vp::engine().time().time);
    setFloat("MovementSpeed", 0);
    setBool("JumpInProgress", false);
    setBool("JumpKickActive", false);
    setBool("Falling", false);
    if (animator) animator->ShowDustEffectLand();
    GlobalAudioPlayerNC::PlaySFX("FootStep");
    if (!jumpLandVoice.empty()) GlobalAudioPlayerNC::PlaySFXAtPosition(jumpLandVoice, object()->transform().position());
}

bool PlayerMovementNC::IsGrounded() {
    if (!capsule) capsule = object()->getComponent<vp::CapsuleCollider>();
    if (!capsule) return true;
    const vp::Vec3 pos = object()->transform().position();
    const float r = capsule->radius;
    const vp::Vec3 top = pos + capsule->center;
    // The lowest point tested is the object's position plus CapSuleOffSet. With radius 0.5 and
    // offset -0.1 the lower sphere's centre is 0.4 up and its bottom 0.1 below the position.
    const vp::Vec3 bottom = pos + vp::Vec3(0, r + CapSuleOffSet, 0);
    return !vp::Physics::overlapCapsule(top, bottom, r, CollisionLayer, false).empty();
}

void PlayerMovementNC::OnInputEvent(std::string action, NCBUTTONSTATE buttonState) {
    if (!inMovementStates() || isDead_) return;
    // Only a request, carried out by the next fixedUpdate that passes its gates. The JUMPING test
    // refuses a second press while the capsule still touches the ground after take-off.
    if (action == "Jump" && buttonState == NCBUTTONSTATE::PRESS && IsGrounded() && state() != UNITSTATENC::JUMPING)
        jumpNextFixedUpdate_ = true;
    if (action == "Run") setState(UNITSTATENC::RUN);
}

void PlayerMovementNC::OnDirectionInputEvent(vp::Vec2 dir, bool doubleTapActive) {
    if (!inMovementStates() || isDead_) return;
    if (inputDirection.x != 0) SetDirection(inputDirection.x > 0 ? DIRECTIONNC::Right : DIRECTIONNC::Left);
    inputDirection = dir;
    // fixedUpdate rewrites inputDirection every step, so the direction is kept here as well and
    // counts until a later event replaces it.
    eventDirection_ = dir;
    if (doubleTapActive && dir.x != 0 && IsGrounded()) setState(UNITSTATENC::RUN);
}

// Nothing in this class clears isDead_, and fixedUpdate tests it before writing any velocity, so
// this zero is the last one written here.
void PlayerMovementNC::Death() {
    isDead_ = true;
    if (rb) rb->setVelocity(vp::Vec3(0, 0, 0));
}

VP_REGISTER(PlayerMovementNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(animator)
        .VP_FIELD(rb)
        .VP_FIELD(playerState)
        .VP_FIELD(capsule)
        .VP_FIELD(walkSpeed)
        .VP_FIELD(runSpeed)
        .VP_FIELD(ZSpeed)
        .VP_FIELD(depthSpeedScale)
        .VP_FIELD(JumpForce)
        .VP_FIELD(AllowDepthJumping)
        .VP_FIELD(AirAcceleration)
        .VP_FIELD(AirMaxSpeed)
        .VP_FIELD(rotationSpeed)
        .VP_FIELD(jumpRotationSpeed)
        .VP_FIELD(lookAheadDistance)
        .VP_FIELD(landRecoveryTime)
        .VP_FIELD(landTime)
        .VP_FIELD(CollisionLayer)
        .VP_FIELD(jumpUpVoice)
        .VP_FIELD(jumpLandVoice)
        .VP_FIELD(currentDirection)
        .VP_FIELD(inputDirection)
        .VP_FIELD(jumpInProgress)
        .VP_FIELD(jumpDownwardsForce)
        .VP_FIELD(PlayerCamera)
        .VP_FIELD(CapSuleOffSet)
        .VP_FIELD(IsGamePlay)
        .VP_FIELD(ignoreAllInputsExceptCamera)
        .VP_FIELD(FixedJoystick)
        .VP_FIELD(_isPerformingCustomAction)
        .VP_METHOD(RotateAccordingCamera)
        .VP_METHOD(OnCustomAction)
        .VP_METHOD(OnFinishCustomAction)
        .VP_METHOD(SetDirection)
        .VP_METHOD(getCurrentDirection)
        .VP_METHOD(CancelJump)
        .VP_METHOD(IsGrounded)
        .VP_METHOD(Death);
}

}  // namespace vorthane
