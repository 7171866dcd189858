// CompanionAI: the grey fellow prisoner. Idle until told to follow; then keeps about
// `followDistance` from the player, walking the level's NavGrid (through open doors), and
// appears behind the player when further than `teleportDistance` or stuck for `stuckTime`.
#pragma once

#include "platform/controller/nav_agent.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class Animator;
class CharacterController;
class SceneObject;

class CompanionAI : public Behaviour {
public:
    // The object followed (the player, found by tag "Player" when unset).
    Ref<SceneObject> target;
    // Distance kept from the player (metres).
    float followDistance = 2.0f;
    // Walking and catching-up speeds (m/s); it runs when further than `runDistance`.
    float walkSpeed = 2.5f;
    float runSpeed = 5.0f;
    float runDistance = 6.0f;
    // Further than this, the companion appears behind the player.
    float teleportDistance = 25.0f;
    // Seconds without getting closer (while it should be walking) that count as stuck.
    float stuckTime = 3.0f;
    float turnSpeed = 540.0f;
    float gravity = 20.0f;

    // Starts (true) or stops (false) following.
    void setFollow(bool on);
    // Starts following.
    void follow() { setFollow(true); }
    bool following() const { return follow_; }
    // Puts the companion behind the target at once (beside it when that spot is blocked).
    void teleportBehindTarget();
    // How many times it appeared behind the player (tests).
    int teleports() const { return teleports_; }
    const NavAgent& agent() const { return agent_; }

    // Sets tag "CompanionAI" and layer 8 (it is the player's side); finds its parts.
    void awake() override;
    void update() override;
    // Forgets the path (following or not stays as it was).
    void onDisable() override;

private:
    SceneObject* findTarget();
    bool spotFree(Vec3 pos) const;

    Ref<CharacterController> controller_;
    Ref<Animator> animator_;
    NavAgent agent_;
    bool follow_ = false;
    float verticalSpeed_ = 0.0f;
    float stuckFor_ = 0.0f;
    float bestDist_ = 0.0f;
    int teleports_ = 0;
};

}  // namespace vp
