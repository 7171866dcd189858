/*
 * Turns calls made on a fighter's animated object into combat calls, effects, sounds, forces and
 * projectiles. awake() settles first whether the unit is the player, and unitRoot(), Ready() and
 * Check4Hit() branch on that answer. Effects are copied from templates by name, and an empty name
 * or a failed load simply shows nothing. The push and the death flicker run as routines over
 * several frames, so they hold handles and test them again after waiting. A second behaviour
 * listens for animator state exits and sends "Ready" back to its object.
 */
#include "brawl/units/unit_animator_nc.h"

#include <algorithm>
#include <cmath>

#include "brawl/enemy/enemy_actions_nc.h"
#include "brawl/feedback/audio_player_nc.h"
#include "brawl/feedback/cam_shake_nc.h"
#include "brawl/feedback/math_utilities_nc.h"
#include "brawl/player/player_combat_nc.h"
#include "brawl/units/projectile_nc.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"

namespace vorthane {

namespace {

// Gives nullptr for an object at the top of the scene, so callers must test the result.
vp::SceneObject* parentObject(const vp::SceneObject* o) {
    return o->transform().parent() ? o->transform().parent()->object() : nullptr;
}

}  // namespace

vp::SceneObject* UnitAnimatorNC::unitRoot() const {
    if (isplayer_) return object();
    vp::SceneObject* parent = parentObject(object());
    // An enemy bridge without a parent acts as its own root, so the result is not null.
    return parent ? parent : object();
}

void UnitAnimatorNC::awake() {
    if (!animator) animator = object()->getComponent<vp::Animator>();
    // The tag is read once here; changing it later does not move the unit between the player and
    // enemy branches.
    isplayer_ = object()->compareTag("Player");
    currentDirection = DIRECTIONNC::Right;
    // The upper bound is left out, so r is 0 or 1, and 1 selects the armed variant.
    const int r = vp::random::range(0, 2);
    if (CanChangeAnim && SecondAnim && r == 1 && stickObj) {
        if (animator) animator->controller = SecondAnim.get();
        // The armed variant keeps only the first entry of its attack list. A list with one entry
        // or none is left alone, because resizing an empty one would add a default attack.
        if (auto* enemy = object()->getComponentInParent<EnemyActionsNC>())
            if (enemy->AttackList.size() > 1) enemy->AttackList.resize(1);
        stickObj->setActive(true);
    }
}

void UnitAnimatorNC::SetAnimatorTrigger(const std::string& triggerName) {
    if (animator && !triggerName.empty()) animator->setTrigger(triggerName);
}

void UnitAnimatorNC::SetAnimatorBool(const std::string& name, bool state) {
    if (animator) animator->setBool(name, state);
}

void UnitAnimatorNC::SetAnimatorFloat(const std::string& name, float value) {
    if (animator) animator->setFloat(name, value);
}

// The player's combat component sits on this same object, an enemy's on the parent. Unlike
// Check4Hit(), a missing component is passed over without a log line.
void UnitAnimatorNC::Ready() {
    if (isplayer_) {
        if (auto* combat = object()->getComponent<PlayerCombatNC>()) combat->Ready();
        return;
    }
    if (vp::SceneObject* parent = parentObject(object()))
        if (auto* enemy = parent->getComponent<EnemyActionsNC>()) enemy->Ready();
}

void UnitAnimatorNC::Check4Hit() {
    if (isplayer_) {
        if (auto* combat = object()->getComponent<PlayerCombatNC>()) combat->CheckForHit();
        else vp::log::info("no player combat component found on gameObject '" + object()->name + "'.");
        return;
    }
    vp::SceneObject* parent = parentObject(object());
    auto* enemy = parent ? parent->getComponent<EnemyActionsNC>() : nullptr;
    if (enemy) enemy->CheckForHit();
    else vp::log::info("no enemy AI component found on gameObject '" + (parent ? parent->name : std::string()) + "'.");
}

// Places an unrotated, unparented copy `height` units above the bridge, so the effect stays where
// it appeared when the unit moves on.
void UnitAnimatorNC::copyEffect(const std::string& templ, float height) {
    if (templ.empty()) return;
    vp::SceneObject* original = vp::resources().loadTemplate(templ);
    if (!original) return;
    vp::engine().instantiate(*original, object()->transform().position() + vp::Vec3(0, height, 0), vp::Quat(1, 0, 0, 0));
}

void UnitAnimatorNC::ShowHitEffect() { copyEffect(HitEffect, 1.6f); }
void UnitAnimatorNC::ShowDefendEffect() { copyEffect(DefendEffect, 1.3f); }
void UnitAnimatorNC::ShowDustEffectLand() { copyEffect(DustEffectLand, 0.13f); }
void UnitAnimatorNC::ShowDustEffectJump() { copyEffect(DustEffectJump, 0.13f); }

void UnitAnimatorNC::PlaySFX(const std::string& sfxName) {
    GlobalAudioPlayerNC::PlaySFXAtPosition(sfxName, object()->transform().position() + vp::Vec3(0, 1, 0));
}

void UnitAnimatorNC::AddForce(float force) { startRoutine(push(force)); }

// Sets the velocity once per pass while t runs from 0 to 1. With a fixed step of 0.02 s, t grows
// by 0.16, so passes run at 0, 0.16 and so on up to 0.96, which makes seven.
vp::Routine UnitAnimatorNC::push(float force) {
    // Read once, so a unit that turns during the push is still carried the way it first faced.
    const float startDir = directionSign(currentDirection);
    vp::Ref<vp::Rigidbody> body = unitRoot()->getComponent<vp::Rigidbody>();
    float t = 0;
    while (t < 1) {
        co_await vp::physicsStep();
        // The unit may have been destroyed during the wait; the handle is then empty and the push
        // ends.
        if (!body) co_return;
        const float vy = body->velocity().y;
        // Blends from `force` towards the current vertical speed as the weight goes from 0 to 1.
        // With force 5, vertical speed 0 and weight 0.5 the result is 2.5.
        const float v = force + (vy - force) * std::clamp(MathUtilitiesNC::Sinerp(0, 1, t), 0.0f, 1.0f);
        // Y and Z are zeroed, so during the push the unit is held to sideways movement.
        body->setVelocity(vp::Vec3(startDir * v, 0, 0));
        t += static_cast<float>(vp::engine().time().fixedDeltaTime) * 8;
        co_await vp::nextFrame();
    }
}

vp::Routine UnitAnimatorNC::FlickerCoroutine(float delayBeforeStart) {
    // Both handles are taken before the delay, since the unit can be removed by something else
    // while this waits.
    vp::Ref<vp::SceneObject> root = unitRoot();
    vp::Ref<vp::SceneObject> self = object();
    co_await vp::waitSeconds(delayBeforeStart);
    if (!self) co_return;
    std::vector<vp::Ref<vp::MeshRenderer>> renderers;
    // The true argument differs from the call in FlashOnHit(). The list is gathered after the
    // delay, so it reflects the parts present when the flicker begins.
    for (vp::MeshRenderer* r : self->getComponentsInChildren<vp::MeshRenderer>(true)) renderers.emplace_back(r);
    if (!renderers.empty()) {
        float t = 0;
        while (t < 1) {
            // The blink rate lies between 15 and 35 radians per second, depending on the eased
            // weight.
            const float speed = 15 + 20 * std::clamp(MathUtilitiesNC::Coserp(0, 1, t), 0.0f, 1.0f);
            const bool shown = std::sin(static_cast<float>(vp::engine().time().time) * speed) > 0;
            for (auto& r : renderers)
                if (r) r->setEnabled(shown);
            // At half of the frame time, t needs two seconds of game time to reach 1.
            t += static_cast<float>(vp::engine().time().deltaTime) * 0.5f;
            co_await vp::nextFrame();
        }
        // The last pass may have left the parts visible, so they are hidden before the root goes.
        for (auto& r : renderers)
            if (r) r->setEnabled(false);
    }
    // Reached without any flicker when the unit has no mesh renderers: it is then destroyed as
    // soon as the delay is over.
    if (root) vp::engine().destroy(root.get());
}

void UnitAnimatorNC::CamShake(float intensity) {
    if (CamShakeNC* shake = mainCamShake()) shake->Shake(intensity);
}

// The thrower is found by component and not by the player flag: PlayerCombatNC is looked for
// first, then EnemyActionsNC, and a unit with neither throws nothing.
void UnitAnimatorNC::SpawnProjectile(const std::string& name) {
    vp::SceneObject* root = unitRoot();
    auto* combat = root->getComponent<PlayerCombatNC>();
    auto* enemy = combat ? nullptr : root->getComponent<EnemyActionsNC>();
    if (!combat && !enemy) return;
    vp::SceneObject* original = vp::resources().loadTemplate(name);
    if (!original) return;
    // The default start is 1.2 up and 0.5 ahead of the root: a root at (2, 0, 0) facing (0, 0, 1)
    // throws from (2, 1.2, 0.5).
    vp::Vec3 from = root->transform().position() + vp::Vec3(0, 1.2f, 0) + root->transform().forward() * 0.5f;
    if (combat && combat->weaponBone) {
        // A weapon bone replaces the default start, and a NCProjectileSpawnPos mark below the bone
        // replaces the bone's own position.
        from = combat->weaponBone->transform().position();
        if (auto* mark = combat->weaponBone->getComponentInChildren<NCProjectileSpawnPos>())
            from = mark->object()->transform().position();
    }
    // Flat along the thrower's facing.
    vp::Vec3 facing = root->transform().forward();
    // Dropping the vertical part keeps a tilted thrower from firing into the ground or the sky.
    // ProjectileNC::start() flies along the copy's forward, so this rotation is also its course.
    facing.y = 0;
    const vp::Quat aim = vp::lookRotation(facing);
    vp::SceneObject* copy = vp::engine().instantiate(*original, from, aim);
    if (auto* shot = copy->getComponent<ProjectileNC>()) {
        if (combat) {
            shot->direction = combat->currentDirection;
        } else {
            // An enemy's throw: it carries the thrower's attack and seeks the player.
            shot->targetTag = "Player";
            // Without a last attack the projectile keeps the damage set on its template.
            if (enemy->lastAttack) shot->damage = *enemy->lastAttack;
        }
        // Must come after the copy above, which overwrites the whole damage object, its inflictor
        // included.
        shot->damage.inflictor = root;
    }
}

// A second hit during a flash only extends it. The parts' own emission is recorded only when no
// flash is running; otherwise the bright 0.85 would be saved as the normal value and lateUpdate()
// would restore that.
void UnitAnimatorNC::FlashOnHit() {
    if (flashUntil_ < 0) {
        flashBase_.clear();
        for (vp::MeshRenderer* r : object()->getComponentsInChildren<vp::MeshRenderer>())
            flashBase_.emplace_back(r, r->getFloat("_Emission"));
    }
    for (auto& [r, emission] : flashBase_)
        if (r) r->setFloat("_Emission", 0.85f);
    // Real time lets the flash end after 0.08 s even when game time is slowed or stopped.
    flashUntil_ = vp::engine().time().realtimeSinceStartup + 0.08;
}

void UnitAnimatorNC::lateUpdate() {
    if (flashUntil_ < 0 || vp::engine().time().realtimeSinceStartup < flashUntil_) return;
    for (auto& [r, emission] : flashBase_)
        if (r) r->setFloat("_Emission", emission);
    // Marks the flash as over, so the next FlashOnHit() records the emissions afresh.
    flashUntil_ = -1;
}

// An instance counts as free once it is inactive in the scene. A new one is made only when none is
// free, so the pool grows to the largest number that were active together.
void UnitAnimatorNC::Land() {
    vp::SceneObject* reuse = nullptr;
    for (auto& p : particles_)
        if (p && !p->activeInHierarchy()) {
            reuse = p.get();
            break;
        }
    if (reuse) {
        // Moved before it is activated, so it does not appear for a moment at the previous landing
        // spot.
        reuse->transform().setPosition(object()->transform().position());
        reuse->setActive(true);
    } else if (!LandParticles.empty()) {
        if (vp::SceneObject* original = vp::resources().loadTemplate(LandParticles))
            particles_.emplace_back(vp::engine().instantiate(*original, object()->transform().position(), vp::Quat(1, 0, 0, 0)));
    }
    PlayerCombatNC::isSpecialAttack = true;
}

void StateMachineFunctionsNC::start() {
    animator_ = object()->getComponent<vp::Animator>();
    if (!animator_) return;
    // The listener keeps a handle and not `this`, so a notice arriving after this behaviour is
    // gone finds nothing and returns.
    vp::Ref<StateMachineFunctionsNC> self = this;
    token_ = animator_->addStateExitListener([self](const std::string& exited) {
        StateMachineFunctionsNC* me = self.get();
        // Checked at each exit, so the flag and the state list can be changed while the game runs.
        if (!me || !me->NotifyAnimatorOnFinish) return;
        // Names are compared exactly. The message goes to this object, where a UnitAnimatorNC
        // passes it on through its own Ready().
        if (std::find(me->states.begin(), me->states.end(), exited) != me->states.end())
            vp::engine().sendMessage(me->object(), "Ready");
    });
}

void StateMachineFunctionsNC::onDestroy() {
    // A token of 0 means start() found no animator and registered nothing.
    if (animator_ && token_) animator_->removeStateExitListener(token_);
}

namespace {

// A copy of the template that goes after 3 s (under `parent`, or placed at `at` unrotated).
void spawnForThreeSeconds(const std::string& templ, vp::SceneObject* parent, vp::Vec3 at) {
    if (templ.empty()) return;
    vp::SceneObject* original = vp::resources().loadTemplate(templ);
    if (!original) return;
    // With a parent the position is ignored and the copy moves with that object; without one it
    // stays at `at`.
    vp::SceneObject* copy = parent ? vp::engine().instantiate(*original, parent)
                                   : vp::engine().instantiate(*original, at, vp::Quat(1, 0, 0, 0));
    vp::engine().destroy(copy, 3.0);
}

}  // namespace

void UnitAnimatorNC::Skull() {
    GlobalAudioPlayerNC::PlaySFX("RoarSound");
    // Parented to the unit root, so the skull follows the unit; the empty position is not used in
    // this case.
    spawnForThreeSeconds(SkullParticle, unitRoot(), {});
}

// Placed in the world without a parent, so the burst stays behind if the unit moves.
void UnitAnimatorNC::Kick() { spawnForThreeSeconds(KickParticle, nullptr, unitRoot()->transform().position()); }

void UnitAnimatorNC::Fire() { spawnForThreeSeconds(FireParticle, nullptr, unitRoot()->transform().position()); }

VP_REGISTER(UnitAnimatorNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(currentDirection)
        .VP_FIELD(DustEffectLand)
        .VP_FIELD(DustEffectJump)
        .VP_FIELD(HitEffect)
        .VP_FIELD(DefendEffect)
        .VP_FIELD(animator)
        .VP_FIELD(LandParticles)
        .VP_FIELD(SkullParticle)
        .VP_FIELD(KickParticle)
        .VP_FIELD(FireParticle)
        .VP_METHOD(Skull)
        .VP_METHOD(Kick)
        .VP_METHOD(Fire)
        .VP_FIELD(SecondAnim)
        .VP_FIELD(stickObj)
        .VP_FIELD(CanChangeAnim)
        .VP_METHOD(SetAnimatorTrigger)
        .VP_METHOD(SetAnimatorBool)
        .VP_METHOD(SetAnimatorFloat)
        .VP_METHOD(SetDirection)
        .VP_METHOD(Ready)
        .VP_METHOD(Check4Hit)
        .VP_METHOD(ShowHitEffect)
        .VP_METHOD(ShowDefendEffect)
        .VP_METHOD(ShowDustEffectLand)
        .VP_METHOD(ShowDustEffectJump)
        .VP_METHOD(PlaySFX)
        .VP_METHOD(AddForce)
        .VP_METHOD(CamShake)
        .VP_METHOD(SpawnProjectile)
        .VP_METHOD(Land)
        .VP_METHOD(jump_effect);
}

VP_REGISTER(StateMachineFunctionsNC) {
    type.base<vp::Behaviour>().VP_FIELD(NotifyAnimatorOnFinish).VP_FIELD(states);
}

}  // namespace vorthane
