// ThirdPersonPlayer: the prisoner the player steers. Walks relative to the follow camera's yaw
// (walking or running by the stick's length), falls with gravity through its CharacterController,
// turns smoothly towards its movement and feeds the humanoid animator ("Speed", "Grounded").
// Carries health, death (falls, ignores input, onDeath once per death) and revival (stands up,
// onRevive), and the melee moves the HUD buttons call. Keys J / K / L (controller buttons 2 / 3 /
// 1) and a right click on the 3D view off the UI attack as well.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_event.h"

namespace vp {

class Animator;
class CharacterController;
class FollowCamera;
class MeleeManager;
class MovementJoystick;

class ThirdPersonPlayer : public Behaviour {
public:
    // The scene's player.
    static inline Ref<ThirdPersonPlayer> Instance;

    // The stick that steers the prisoner (the first on the screen when unset, taken up even when
    // it appears later; with none in the scene, the devices steer directly).
    Ref<MovementJoystick> joystick;
    // Ground speeds (m/s) of a short and a long stick.
    float walkSpeed = 2.0f;
    float runSpeed = 5.0f;
    // Stick lengths above this run.
    float runThreshold = 0.6f;
    // How fast the body turns towards its movement (degrees per second).
    float turnSpeed = 720.0f;
    // Downward acceleration (m/s^2).
    float gravity = 20.0f;
    // Health when full, and at the start.
    float maxHealth = 100.0f;
    // Whether key L (controller button 1) fires specialAttack itself; off where an on-screen
    // special-power control counts the uses and reads the key.
    bool specialKey = true;
    // Seconds after a punch within which attack() goes on to the next punch of the combo.
    float comboWindow = 1.0f;
    // Raised once when health reaches 0.
    SceneEvent onDeath;
    // Raised when health rises above 0 again after death.
    SceneEvent onRevive;

    float health() const { return health_; }
    // Sets health (clamped 0..maxHealth): reaching 0 kills, rising from 0 revives.
    void setHealth(float value);
    // Adds `amount` to health as setHealth does (negative amounts take it away).
    void addHealth(float amount);
    // Takes `amount` of health (nothing when dead or `amount` <= 0); plays "Hit" when it survives.
    void takeDamage(float amount);
    bool isDead() const { return dead_; }
    // Moves the body to `pos` facing `eulerDegrees`; the follow camera snaps behind it.
    void placeAt(Vec3 pos, Vec3 eulerDegrees);
    // The next punch of the combo (AttackIndex 1, 2, 3 within the combo window) + trigger
    // "Attack"; nothing while dead.
    void attack();
    // The heavy kick (AttackIndex 4, then 5 within the combo window) + trigger "Attack".
    void comboAttack();
    // A special move: AttackIndex random 0..2 + trigger "SpecialPower".
    void specialAttack();
    // The stick's movement this frame in world space (length 0..1), relative to the camera yaw.
    Vec3 moveDirection() const { return moveDir_; }
    // The ground speed of this frame (m/s).
    float currentSpeed() const { return speed_; }
    // The humanoid animator driven (the object's own, else the first below it).
    Animator* animator() const;

    // Claims the singleton slot, sets tag "Player" and layer 8, finds its parts, fills health.
    void awake() override;
    // Finds the joystick and the follow camera.
    void start() override;
    // Reads the stick and the attack keys, moves the body.
    void update() override;

private:
    Vec2 stickValue();
    Vec3 cameraForward() const;
    void readAttackKeys();
    void die();
    void revive();
    void startSwing(int index, const char* trigger);

    Ref<CharacterController> controller_;
    Ref<Animator> animator_;
    Ref<MeleeManager> melee_;
    Ref<FollowCamera> camera_;
    float health_ = -1.0f;
    float verticalSpeed_ = 0.0f;
    float speed_ = 0.0f;
    Vec3 moveDir_{0.0f};
    int comboStep_ = 0;
    int kickStep_ = 0;
    double lastPunch_ = -1e9;
    double lastKick_ = -1e9;
    bool dead_ = false;
    bool rightPressOffUi_ = false;
};

}  // namespace vp
