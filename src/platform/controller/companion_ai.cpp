/*
 * Each update compares the flat distance to the target with the thresholds and either teleports,
 * steers along the NavAgent's path or stands and faces the target. Whatever was chosen, the frame
 * ends in one moveCharacter call, so gravity works on an idle companion too. bestDist_ and
 * stuckFor_ track progress between frames, and the branches and the teleport reset them so that an
 * old walk does not count against a new one.
 */
#include "platform/controller/companion_ai.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/controller/character_motion.h"
#include "platform/controller/nav_grid.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/engine/layers.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
}  // namespace

void CompanionAI::awake() {
    object()->tag = "CompanionAI";
    object()->layer = kLayerPlayer;
    controller_ = object()->getComponent<CharacterController>();
    animator_ = object()->getComponentInChildren<Animator>(true);
}

// An inactive target gives nullptr but stays in `target`, so following resumes once it is active
// again.
SceneObject* CompanionAI::findTarget() {
    if (!target)
        if (SceneObject* p = engine().findWithTag("Player")) target = p;
    SceneObject* t = target.get();
    return t && t->activeInHierarchy() ? t : nullptr;
}

void CompanionAI::setFollow(bool on) {
    // Repeating the current state must not reset the path or the stuck timer, or a caller doing so
    // each frame would keep the timer from ever running out.
    if (follow_ == on) return;
    follow_ = on;
    agent_.clear();
    stuckFor_ = 0.0f;
    // Larger than any real distance, so the first walking frame counts as progress.
    bestDist_ = 1e9f;
}

void CompanionAI::onDisable() {
    agent_.clear();
    stuckFor_ = 0.0f;
    verticalSpeed_ = 0.0f;
    animFloat(animator_.get(), "Speed", 0.0f);
}

bool CompanionAI::spotFree(Vec3 pos) const {
    // Where no grid covers the spot, the physics test below decides alone.
    if (NavGrid* g = NavGrid::find(pos); g && !g->isWalkable(pos)) return false;
    // Body size used without a controller. It puts the capsule's end centres 0.40 m and 1.50 m
    // above `pos`, leaving 5 cm under it so the floor itself does not count as a hit.
    float r = 0.35f, h = 1.8f;
    if (CharacterController* cc = controller_.get()) {
        ColliderShape s = cc->worldShape();
        r = s.radius;
        h = s.height;
    }
    // Clear of walls and of other characters, a little above the floor.
    Vec3 a = pos + Vec3(0.0f, r + 0.05f, 0.0f), b = pos + Vec3(0.0f, std::max(h - r, r) + 0.05f, 0.0f);
    for (Collider* c : Physics::overlapCapsule(a, b, r, kAllLayers, false))
        if (c->object() != object()) return false;
    return true;
}

void CompanionAI::teleportBehindTarget() {
    SceneObject* t = findTarget();
    if (!t) return;
    Transform& tt = t->transform();
    Vec3 fwd = flat(tt.forward());
    // A target facing straight up or down has no flat direction, and normalizing a zero vector
    // would give NaN.
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    Vec3 right(fwd.z, 0.0f, -fwd.x);
    Vec3 base = tt.position();
    // Height of the companion's feet relative to its own origin is kept as the player's.
    const Vec3 tries[] = {-fwd, -fwd + right, -fwd - right, right, -right, fwd};
    // Used unchecked when all six tries are blocked, so a teleport with a valid target always
    // happens.
    Vec3 spot = base - fwd * followDistance;
    for (const Vec3& d : tries) {
        // Normalized because the diagonals are 1.41 long and would otherwise land too far out.
        Vec3 p = base + glm::normalize(d) * followDistance;
        if (spotFree(p)) {
            spot = p;
            break;
        }
    }
    transform().setPosition(spot);
    // The huge rate over one second completes the turn in this call, leaving the companion facing
    // the target.
    turnTowards(transform(), base - spot, 1e9f, 1.0f);
    verticalSpeed_ = 0.0f;
    agent_.clear();
    stuckFor_ = 0.0f;
    bestDist_ = followDistance;
    ++teleports_;
}

void CompanionAI::update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    Vec3 move(0.0f);
    SceneObject* t = follow_ ? findTarget() : nullptr;
    if (t) {
        Vec3 pos = transform().position();
        Vec3 goal = t->transform().position();
        float dist = glm::length(flat(goal - pos));
        // Tested before walking. `move` stays zero on this path, so the frame adds only gravity
        // after the jump.
        if (dist > teleportDistance) {
            teleportBehindTarget();
        } else if (dist > followDistance) {
            agent_.setGoal(NavGrid::find(pos), pos, goal, engine().time().time);
            Vec3 dir = agent_.steer(pos);
            float speed = dist > runDistance ? runSpeed : walkSpeed;
            // Ease in over the last half metre so it stops at the distance, not past it.
            speed *= std::clamp((dist - followDistance) / 0.5f, 0.2f, 1.0f);
            move = dir * speed;
            if (glm::length(dir) > 0.0f) turnTowards(transform(), dir, turnSpeed, dt);
            // Stuck: not closer than its best for a while, while it should be walking.
            if (dist < bestDist_ - 0.1f) {
                bestDist_ = dist;
                stuckFor_ = 0.0f;
            } else if (dist > followDistance + 1.0f) {
                // Between followDistance and one metre beyond it the timer holds its value, since
                // the easing makes progress slow there.
                stuckFor_ += dt;
                if (stuckFor_ >= stuckTime) teleportBehindTarget();
            }
        } else {
            agent_.clear();
            bestDist_ = dist;
            stuckFor_ = 0.0f;
            turnTowards(transform(), goal - pos, turnSpeed * 0.5f, dt);
        }
    }
    moveCharacter(controller_.get(), transform(), move, verticalSpeed_, gravity, dt);
    float s = glm::length(move);
    // Taken from the speed asked for, not the distance covered: 0 standing, 0.5 up to walkSpeed, 1
    // above it. The 0.01 margin keeps rounding at full walking speed from reading as a run.
    animFloat(animator_.get(), "Speed", s <= 0.01f ? 0.0f : s > walkSpeed + 0.01f ? 1.0f : 0.5f);
}

VP_REGISTER(CompanionAI) {
    type.base<Behaviour>()
        .VP_FIELD(target)
        .VP_FIELD(followDistance)
        .VP_FIELD(walkSpeed)
        .VP_FIELD(runSpeed)
        .VP_FIELD(runDistance)
        .VP_FIELD(teleportDistance)
        .VP_FIELD(stuckTime)
        .VP_FIELD(turnSpeed)
        .VP_FIELD(gravity)
        .VP_METHOD(setFollow)
        .VP_METHOD(follow)
        .VP_METHOD(following)
        .VP_METHOD(teleportBehindTarget)
        .VP_METHOD(teleports);
}

}  // namespace vp
