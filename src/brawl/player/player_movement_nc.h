// PlayerMovementNC: walks, runs and jumps the beat 'em up player. Every physics step it reads
// the on-screen stick and drives the player's body across the side view: the stick's sideways
// value along the screen (the camera's right), its up-down value in depth; the player faces the
// side it last moved to. It starts jumps and runs from the action events, detects the landing,
// holds a short landing recovery and feeds the animator's locomotion parameters.
#pragma once

#include <string>

#include "brawl/input/nc_input_manager.h"
#include "brawl/units/unit_state_nc.h"
#include "platform/controller/movement_joystick.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vorthane {

class UnitAnimatorNC;

class PlayerMovementNC : public vp::Behaviour {
public:
    vp::Ref<UnitAnimatorNC> animator;     // the bridge (first in the children when unset)
    vp::Ref<vp::Rigidbody> rb;            // the body (this object's when unset)
    vp::Ref<UnitStateNC> playerState;     // the shared state (this object's when unset)
    vp::Ref<vp::CapsuleCollider> capsule; // the ground test's shape (this object's when unset)
    float walkSpeed = 3;
    float runSpeed = 6;
    float ZSpeed = 1.5f;                  // depth speed in the air with AllowDepthJumping
    float depthSpeedScale = 0.7f;         // depth walking speed, a share of the ground speed
    float JumpForce = 8;                  // upward speed at take-off
    bool AllowDepthJumping = false;       // side-scrolling air control
    float AirAcceleration = 3;
    float AirMaxSpeed = 3;
    float rotationSpeed = 15;             // carried
    float jumpRotationSpeed = 30;         // carried
    float lookAheadDistance = 0.2f;       // carried
    float landRecoveryTime = 0.1f;        // seconds in LAND before IDLE
    float landTime = 0;                   // game time of the last landing
    int32_t CollisionLayer = 0;           // layers that count as ground
    std::string jumpUpVoice;              // sound at take-off
    std::string jumpLandVoice;            // sound on landing
    DIRECTIONNC currentDirection = static_cast<DIRECTIONNC>(0);  // the side faced; none at first
    vp::Vec2 inputDirection{0, 0};        // (sideways, depth) input of this step
    bool jumpInProgress = false;          // between take-off and landing
    float jumpDownwardsForce = 10.3f;     // taken off the vertical speed every airborne step
    vp::Ref<vp::SceneObject> PlayerCamera;  // the camera whose right is the screen's right
    float CapSuleOffSet = -0.1f;          // stretches the ground test below the feet
    bool IsGamePlay = false;              // lighter extra gravity, no "Falling"
    bool ignoreAllInputsExceptCamera = false;  // the physics step does nothing
    vp::Ref<vp::MovementJoystick> FixedJoystick;  // the movement stick
    bool _isPerformingCustomAction = false;       // a scripted action plays

    // Subscribe / unsubscribe the input events.
    void onEnable() override;
    void onDisable() override;
    // Finds missing parts (logged) and applies IsGamePlay.
    void start() override;
    // Stick, facing, jumps, landing and the body's velocity.
    void fixedUpdate() override;

    // Jump and run requests.
    void OnInputEvent(std::string action, NCBUTTONSTATE buttonState);
    // Keyboard or joypad direction; a double tap runs.
    void OnDirectionInputEvent(vp::Vec2 dir, bool doubleTapActive);
    // Turns the player to face its side as the camera shows it.
    void RotateAccordingCamera();
    // Marks a custom action as playing and fires its trigger (nothing while one plays).
    void OnCustomAction(const std::string& name);
    // Ends the custom action.
    void OnFinishCustomAction() { _isPerformingCustomAction = false; }
    // currentDirection = dir, on the bridge too.
    void SetDirection(DIRECTIONNC dir);
    // The side faced.
    DIRECTIONNC getCurrentDirection() const { return currentDirection; }
    // jumpInProgress = false.
    void CancelJump() { jumpInProgress = false; }
    // Whether ground lies under the feet (always, without a capsule).
    bool IsGrounded();
    // The player died: nothing moves it again.
    void Death();
    // Whether the player died.
    bool dead() const { return isDead_; }
    // The screen's right across the arena (world -X for the side view without a camera).
    vp::Vec3 screenRight() const;

private:
    bool inMovementStates() const;
    void jump();
    void hasLanded();
    void groundMove();
    void airMove();
    UNITSTATENC state() const;
    void setState(UNITSTATENC s);
    void setBool(const char* name, bool v);
    void setFloat(const char* name, float v);

    bool isDead_ = false;
    bool jumpNextFixedUpdate_ = false;
    bool walking_ = false;  // the last ground step moved the player
    vp::Vec2 eventDirection_{0, 0};  // the keyboard's or joypad's latest direction
};

}  // namespace vorthane
