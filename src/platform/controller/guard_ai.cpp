/*
 * Runs a guard as a per-frame choice between swinging at a player in reach, chasing one in sight
 * and standing still, with the character moved at the end in all three cases. A swing deals no
 * damage itself: it sets swingPending_, and landHit() spends that flag when the animation event or
 * the timer arrives. Damage taken lowers health_ until knockOut(), after which update() does no
 * more than hold the fallen pose.
 */
#include "platform/controller/guard_ai.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/controller/character_motion.h"
#include "platform/controller/nav_grid.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/engine/layers.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
// Layers that stand between a guard and the prisoner (not characters, not Ignore Raycast).
constexpr int32_t kBlockingLayers = ~((1 << kLayerIgnoreRaycast) | (1 << kLayerPlayer) | (1 << kLayerEnemy));
// Height above the feet at which a punch travels.
constexpr float kPunchHeight = 1.2f;
}  // namespace

// Distance and ray are both flat, so a height difference between the two does not count against
// the range. The ray runs at the guard's own punch height and stops at the target's distance.
bool GuardAI::inReach(SceneObject* target, float range) const {
    Vec3 from = transform().position(), to = target->transform().position();
    Vec3 d = flat(to - from);
    float len = glm::length(d);
    if (len > range) return false;
    // Practically the same spot: there is no direction to cast along, and dividing by this length
    // would blow up.
    if (len < 1e-4f) return true;
    // Nothing solid in between: no punches through a wall or a shut door.
    return !Physics::raycast(from + Vec3(0.0f, kPunchHeight, 0.0f), d / len, len, kBlockingLayers, false);
}

void GuardAI::awake() {
    object()->tag = "Enemy";
    object()->layer = kLayerEnemy;
    controller_ = object()->getComponent<CharacterController>();
    animator_ = object()->getComponentInChildren<Animator>(true);
    // A negative health_ means not filled yet. takeHit() makes the same check, so a hit that comes
    // before this call still starts from full health.
    if (health_ < 0.0f) health_ = std::max(maxHealth, 0.0f);
}

// The player instance wins on every call. The tag search runs only without one, and only once the
// remembered target is gone or inactive.
SceneObject* GuardAI::findTarget() {
    if (ThirdPersonPlayer* p = ThirdPersonPlayer::Instance.get()) {
        target_ = p->object();
    } else if (!target_ || !target_->activeInHierarchy()) {
        target_ = engine().findWithTag("Player");
    }
    SceneObject* t = target_.get();
    return t && t->activeInHierarchy() ? t : nullptr;
}

void GuardAI::update() {
    chasing_ = false;
    if (knockedOut_) {
        // Kept down through an animator rebind, which puts every parameter back to its default.
        animBool(animator_.get(), "Dead", true);
        return;
    }
    float dt = static_cast<float>(engine().time().deltaTime);
    SceneObject* target = findTarget();
    ThirdPersonPlayer* player = target ? target->getComponent<ThirdPersonPlayer>() : nullptr;
    Vec3 pos = transform().position();
    Vec3 move(0.0f);
    // A target without ThirdPersonPlayer is still chased and swung at, but landHit() does no
    // damage to it.
    if (target && !(player && player->isDead())) {
        Vec3 goal = target->transform().position();
        Vec3 to = flat(goal - pos);
        float dist = glm::length(to);
        if (inReach(target, attackRange)) {
            // Clearing also resets the plan time, so the chase plans afresh as soon as the player
            // steps out of reach.
            agent_.clear();
            turnTowards(transform(), to, turnSpeed, dt);
            double now = engine().time().time;
            if (now >= nextAttack_) {
                // With the defaults, a swing at 10.0 s lands by 10.3 s and the next may start at
                // 11.2 s.
                nextAttack_ = now + attackCooldown;
                animInt(animator_.get(), "AttackIndex", random::range(1, 4));
                animTrigger(animator_.get(), "Attack");
                swingPending_ = true;
                invoke("landHit", hitDelay);
            }
        } else if (sightRange <= 0.0f || dist <= sightRange) {
            chasing_ = true;
            agent_.replanInterval = replanInterval;
            agent_.setGoal(NavGrid::find(pos), pos, goal, engine().time().time);
            Vec3 dir = agent_.steer(pos);
            move = dir * moveSpeed;
            // Without a direction to walk, the guard still turns to face the player.
            turnTowards(transform(), glm::length(dir) > 0.0f ? dir : to, turnSpeed, dt);
        }
    }
    // Called with a zero move as well, so the vertical speed and gravity are still handled while
    // the guard stands or swings.
    moveCharacter(controller_.get(), transform(), move, verticalSpeed_, gravity, dt);
    animFloat(animator_.get(), "Speed", glm::length(move) > 0.0f ? 1.0f : 0.0f);
}

void GuardAI::MeleeHit(int) { landHit(); }

void GuardAI::landHit() {
    // The animation event and the timer both end up here. The first one clears the flag and the
    // timer, so one swing cannot hurt twice.
    if (!swingPending_) return;
    swingPending_ = false;
    cancelInvoke("landHit");
    if (knockedOut_ || !isActiveAndEnabled()) return;
    SceneObject* target = findTarget();
    if (!target) return;
    ThirdPersonPlayer* player = target->getComponent<ThirdPersonPlayer>();
    if (!player) return;
    // A quarter more reach than the swing needed, 1.75 m for the default 1.4 m, so a small step
    // back during the delay does not dodge the punch.
    if (!inReach(target, attackRange * 1.25f)) return;
    player->takeDamage(damagePerHit);
}

// Health and nextAttack_ are kept, so hiding and showing a guard neither heals it nor shortens its
// cooldown.
void GuardAI::onDisable() {
    cancelInvoke("landHit");
    swingPending_ = false;
    agent_.clear();
    chasing_ = false;
    verticalSpeed_ = 0.0f;
    if (!knockedOut_) animFloat(animator_.get(), "Speed", 0.0f);
}

void GuardAI::takeHit(float damage) {
    // Written as a negated comparison so that a NaN damage is turned away too.
    if (knockedOut_ || !(damage > 0.0f)) return;
    if (health_ < 0.0f) health_ = std::max(maxHealth, 0.0f);
    health_ = std::max(0.0f, health_ - damage);
    if (health_ <= 0.0f) knockOut();
    else animTrigger(animator_.get(), "Hit");
}

void GuardAI::knockOut() {
    knockedOut_ = true;
    chasing_ = false;
    swingPending_ = false;
    cancelInvoke("landHit");
    agent_.clear();
    animFloat(animator_.get(), "Speed", 0.0f);
    animBool(animator_.get(), "Dead", true);
    // Down and out of the way: nothing walks into it or hits it again.
    if (CharacterController* cc = controller_.get()) cc->setEnabled(false);
    object()->layer = kLayerDefault;
    // Raised last, so listeners find the guard already down and its swing cancelled. takeHit()
    // returns early from then on, which keeps this to one call.
    onKnockOut.invoke();
}

VP_REGISTER(GuardAI) {
    type.base<Behaviour>()
        .VP_FIELD(maxHealth)
        .VP_FIELD(damagePerHit)
        .VP_FIELD(moveSpeed)
        .VP_FIELD(attackRange)
        .VP_FIELD(attackCooldown)
        .VP_FIELD(hitDelay)
        .VP_FIELD(sightRange)
        .VP_FIELD(replanInterval)
        .VP_FIELD(turnSpeed)
        .VP_FIELD(gravity)
        .VP_FIELD(onKnockOut)
        .VP_METHOD(health)
        .VP_METHOD(isKnockedOut)
        .VP_METHOD(takeHit)
        .VP_METHOD(chasing)
        .VP_METHOD(landHit)
        .VP_METHOD(MeleeHit);
}

}  // namespace vp
