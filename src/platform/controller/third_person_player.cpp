/*
 * Turns the stick into camera-relative movement each frame, and keeps the health, death and attack
 * state that the animator shows. Waking finds the parts on the object and fills health; starting
 * looks up the stick and the camera. Every health change ends in setHealth, which alone decides
 * when to die or revive. The attack methods pick an index and, through startSwing, pass it to the
 * animator and open a swing on the melee manager. While dead, the update still runs with a zero
 * stick, so gravity goes on acting.
 */
#include "platform/controller/third_person_player.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/controller/character_motion.h"
#include "platform/controller/follow_camera.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/movement_joystick.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/engine/layers.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace vp {

void ThirdPersonPlayer::awake() {
    // When the claim fails, the tag, layer and parts are left unset, so the pointers used below
    // stay empty.
    if (!claimSingleton(Instance, this, false)) return;
    object()->tag = "Player";
    object()->layer = kLayerPlayer;
    controller_ = object()->getComponent<CharacterController>();
    animator_ = object()->getComponentInChildren<Animator>(true);
    melee_ = object()->getComponent<MeleeManager>();
    // Negative health means "not filled yet". A value set before waking is kept: setHealth(30)
    // beforehand still leaves 30 here.
    if (health_ < 0.0f) health_ = std::max(maxHealth, 0.0f);
    dead_ = health_ <= 0.0f;
    animBool(animator_.get(), "Dead", dead_);
}

Animator* ThirdPersonPlayer::animator() const { return animator_.get(); }

void ThirdPersonPlayer::start() {
    if (!joystick) joystick = MovementJoystick::first();
    if (!joystick) joystick = engine().findObjectOfType<MovementJoystick>(true);  // hidden, not yet woken
    camera_ = engine().findObjectOfType<FollowCamera>();
}

Vec2 ThirdPersonPlayer::stickValue() {
    if (dead_) return Vec2(0.0f);
    // A stick on the screen rules: off or not accepting input, nothing walks. One that appears
    // after the start (a HUD made later) is taken up, so the devices never bypass it.
    if (joystick.index() == 0)
        if (MovementJoystick* j = MovementJoystick::first()) joystick = j;
    if (MovementJoystick* j = joystick.get()) return j->value();
    if (joystick.index() != 0) {
        // It was there and is gone: another on the screen takes over, else nothing walks.
        MovementJoystick* next = MovementJoystick::first();
        if (!next) return Vec2(0.0f);
        joystick = next;
        return next->value();
    }
    // Reached only while no stick has ever been assigned; once one has, its loss stops movement
    // instead of handing over to the devices.
    return MovementJoystick::deviceValue();
}

Vec3 ThirdPersonPlayer::cameraForward() const {
    Transform* view = nullptr;
    if (FollowCamera* f = camera_.get(); f && f->isActiveAndEnabled()) view = &f->transform();
    else if (Camera* c = Camera::main()) view = &c->transform();
    Vec3 fwd = view ? view->forward() : Vec3(0, 0, 1);
    fwd.y = 0.0f;
    if (glm::length(fwd) < 1e-3f && view) {
        // Looking straight down: the camera's up points where it faces.
        fwd = view->up();
        fwd.y = 0.0f;
    }
    return glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : Vec3(0, 0, 1);
}

void ThirdPersonPlayer::update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    Vec2 stick = stickValue();
    Vec3 fwd = cameraForward();
    // The forward vector turned a quarter about the vertical axis: forward (0, 0, 1) gives right
    // (1, 0, 0). Both are level and of unit length, so the direction keeps the stick's length.
    Vec3 right(fwd.z, 0.0f, -fwd.x);
    Vec3 dir = right * stick.x + fwd * stick.y;
    // Capped because a diagonal stick of (1, 1) has length 1.41.
    float mag = std::min(glm::length(stick), 1.0f);
    // Two fixed speeds, not a scale: with the defaults a length of 0.6 still walks at 2 and 0.61
    // runs at 5.
    speed_ = mag <= 0.0f ? 0.0f : mag > runThreshold ? runSpeed : walkSpeed;
    Vec3 heading = mag > 0.0f ? glm::normalize(dir) : Vec3(0.0f);
    moveDir_ = heading * mag;
    // Called even without movement, since this is where the vertical speed and gravity are
    // applied.
    moveCharacter(controller_.get(), transform(), heading * speed_, verticalSpeed_, gravity, dt);
    if (speed_ > 0.0f) turnTowards(transform(), heading, turnSpeed, dt);
    Animator* a = animator_.get();
    // 0 stands, 0.5 walks, 1 runs. The comparison is with runSpeed, so a walkSpeed set as high as
    // runSpeed shows as running.
    animFloat(a, "Speed", speed_ <= 0.0f ? 0.0f : speed_ >= runSpeed ? 1.0f : 0.5f);
    CharacterController* cc = controller_.get();
    // Without a live controller the body counts as grounded, so the animator is not left in a
    // fall.
    animBool(a, "Grounded", !cc || !cc->live() || cc->isGrounded());
    // Held every frame, so a rebind (every parameter back to its default) cannot stand it up.
    animBool(a, "Dead", dead_);
    if (!dead_) readAttackKeys();
}

void ThirdPersonPlayer::readAttackKeys() {
    const Input& in = input();
    if (in.getKeyDown(Key::J) || in.getKeyDown(Key::JoystickButton2)) attack();
    if (in.getKeyDown(Key::K) || in.getKeyDown(Key::JoystickButton3)) comboAttack();
    if (specialKey && (in.getKeyDown(Key::L) || in.getKeyDown(Key::JoystickButton1))) specialAttack();
    // A right click on the 3D view: pressed and released off the UI.
    if (in.mouseButtonDown(1)) rightPressOffUi_ = !eventSystem().isPointerOverUI(-1);
    // The press is read before the release, so a click that starts and ends within one frame still
    // counts. The flag is cleared on every release, whether or not it attacked.
    if (in.mouseButtonUp(1)) {
        if (rightPressOffUi_ && !eventSystem().isPointerOverUI(-1)) attack();
        rightPressOffUi_ = false;
    }
}

void ThirdPersonPlayer::setHealth(float value) {
    if (!std::isfinite(value)) {
        log::error("ThirdPersonPlayer.setHealth: not a number");
        return;
    }
    if (health_ < 0.0f) health_ = std::max(maxHealth, 0.0f);
    // The upper bound is held at 0 or more because clamp needs its bounds in order, even with a
    // negative maxHealth.
    health_ = std::clamp(value, 0.0f, std::max(maxHealth, 0.0f));
    // Only a crossing acts: setting 0 on a dead player raises nothing again.
    if (health_ <= 0.0f && !dead_) die();
    else if (health_ > 0.0f && dead_) revive();
}

void ThirdPersonPlayer::addHealth(float amount) {
    // Fills health first, so the amount is not added to the -1 marker: before waking, adding -10
    // with a maximum of 100 gives 90.
    if (health_ < 0.0f) health_ = std::max(maxHealth, 0.0f);
    setHealth(health_ + amount);
}

void ThirdPersonPlayer::takeDamage(float amount) {
    // Written as a negated comparison so that NaN is turned away too.
    if (dead_ || !(amount > 0.0f)) return;
    setHealth(health_ - amount);
    if (!dead_) animTrigger(animator_.get(), "Hit");
}

void ThirdPersonPlayer::die() {
    // Set before the event is raised, so listeners already see isDead() true and a nested
    // setHealth(0) cannot die twice.
    dead_ = true;
    speed_ = 0.0f;
    moveDir_ = Vec3(0.0f);
    Animator* a = animator_.get();
    animFloat(a, "Speed", 0.0f);
    animBool(a, "Dead", true);
    onDeath.invoke();
}

void ThirdPersonPlayer::revive() {
    dead_ = false;
    // Both combos start over: the next attacks give index 1 and index 4, even inside the window.
    comboStep_ = kickStep_ = 0;
    animBool(animator_.get(), "Dead", false);
    onRevive.invoke();
}

void ThirdPersonPlayer::placeAt(Vec3 pos, Vec3 eulerDegrees) {
    transform().setPositionAndRotation(pos, eulerToQuat(eulerDegrees));
    // Drops the speed gathered in a fall, which would otherwise carry on at the new place.
    verticalSpeed_ = 0.0f;
    // Looked up here as well, because this can be called before start has found the camera.
    if (!camera_) camera_ = engine().findObjectOfType<FollowCamera>();
    if (FollowCamera* f = camera_.get()) f->snap();
}

void ThirdPersonPlayer::startSwing(int index, const char* trigger) {
    Animator* a = animator_.get();
    // The index goes in ahead of the trigger, so it already holds this swing's value when the
    // trigger is set.
    animInt(a, "AttackIndex", index);
    animTrigger(a, trigger);
    if (MeleeManager* m = melee_.get()) m->beginSwing();
}

void ThirdPersonPlayer::attack() {
    if (dead_) return;
    double now = engine().time().time;
    // Inside the window 1 goes to 2, 2 to 3, and 3 back to 1 (3 % 3 + 1). A punch exactly
    // comboWindow seconds later still continues; any later one restarts at 1.
    comboStep_ = now - lastPunch_ <= comboWindow ? comboStep_ % 3 + 1 : 1;
    lastPunch_ = now;
    startSwing(comboStep_, "Attack");
}

void ThirdPersonPlayer::comboAttack() {
    if (dead_) return;
    double now = engine().time().time;
    // Index 5 follows only a 4 inside the window; after a 5 the next kick is a 4 again. Punches
    // and kicks keep separate steps and times, so one does not break the other's combo.
    kickStep_ = now - lastKick_ <= comboWindow && kickStep_ == 4 ? 5 : 4;
    lastKick_ = now;
    startSwing(kickStep_, "Attack");
}

void ThirdPersonPlayer::specialAttack() {
    if (dead_) return;
    startSwing(random::range(0, 3), "SpecialPower");
}

VP_REGISTER(ThirdPersonPlayer) {
    type.base<Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(joystick)
        .VP_FIELD(walkSpeed)
        .VP_FIELD(runSpeed)
        .VP_FIELD(runThreshold)
        .VP_FIELD(turnSpeed)
        .VP_FIELD(gravity)
        .VP_FIELD(maxHealth)
        .VP_FIELD(specialKey)
        .VP_FIELD(comboWindow)
        .VP_FIELD(onDeath)
        .VP_FIELD(onRevive)
        .VP_METHOD(health)
        .VP_METHOD(setHealth)
        .VP_METHOD(addHealth)
        .VP_METHOD(takeDamage)
        .VP_METHOD(isDead)
        .VP_METHOD(placeAt)
        .VP_METHOD(attack)
        .VP_METHOD(comboAttack)
        .VP_METHOD(specialAttack)
        .VP_METHOD(currentSpeed);
}

}  // namespace vp
