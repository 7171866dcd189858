// PlayerCombatNC: the player's fighting. It turns the action events into attacks — punch and kick
// combos with a timing window and queued continuations, running attacks, the jump kick, ground
// attacks on enemies lying down, a special attack — checks their hit boxes when the animation
// says so, and takes hits: a hit threshold, blocking while defending, a series of hits that
// knocks the player down, the knockdown and stand-up, and death. It moves the body through a
// one-shot velocity override applied in the physics step.
#pragma once

#include <string>
#include <vector>

#include "brawl/input/nc_input_manager.h"
#include "brawl/units/damage_object_nc.h"
#include "brawl/units/nc_weapon.h"
#include "brawl/units/unit_state_nc.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace vorthane {

class UnitAnimatorNC;
class PlayerMovementNC;

class PlayerCombatNC : public vp::Behaviour, public IDamagableNC {
public:
    vp::Ref<vp::SceneObject> weaponBone;         // the hand: projectiles leave from here
    vp::Ref<UnitAnimatorNC> animator;            // the bridge (first in the children when unset)
    float hitZRange = 2;                         // depth of every hit box
    std::vector<DamageObjectNC> PunchCombo;
    std::vector<DamageObjectNC> KickCombo;
    DamageObjectNC JumpKickData;
    DamageObjectNC GroundPunchData;
    DamageObjectNC GroundKickData;
    DamageObjectNC RunningPunch;
    DamageObjectNC RunningKick;
    bool blockAttacksFromBehind = false;
    bool comboContinueOnHit = true;              // a queued continuation needs the last attack to have hit
    bool resetComboChainOnChangeCombo = false;
    bool invulnerableDuringJump = false;
    float hitRecoveryTime = 0.4f;
    float hitThreshold = 0.2f;                   // a hit this soon after the last is ignored
    float hitKnockBackForce = 1.5f;              // push of a blocked hit
    float GroundAttackDistance = 1.5f;
    int knockdownHitCount = 3;                   // hits in a series that knock down
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5;
    float KnockbackForce = 4;
    float KnockdownStandUpTime = 0.8f;
    std::string knockdownVoiceSFX, hitVoiceSFX, deathVoiceSFX, defenceHitSFX, dropSFX;
    DIRECTIONNC currentDirection = static_cast<DIRECTIONNC>(0);
    vp::Ref<vp::SceneObject> itemInRange;        // a pickup within reach
    std::vector<DamageObjectNC> SpecialPower;    // the special-power attack (the first entry)
    NCWeapon weapon1;                            // the reward knife
    vp::Ref<vp::SceneObject> NewUI;              // the stage's canvas
    // The special attack is marked as used (program-wide).
    static inline bool isSpecialAttack = false;
    // (damage): a blow of the prisoner landed on something that takes hits; for the HUD.
    static inline vp::Event<int> onHitLanded;

    // Subscribe / unsubscribe the input events.
    void onEnable() override;
    void onDisable() override;
    // Finds its parts (logged when missing), the layers, and the jump hittable states.
    void start() override;
    // Grounded flag from the animator, defending.
    void update() override;
    // A pending velocity override (a stop every step during a custom action).
    void fixedUpdate() override;
    // Root-motion transfer.
    void lateUpdate() override;

    // Requests `v` on the body at the next physics step.
    void SetVelocity(vp::Vec3 v);
    // Attack selection.
    void OnInputEvent(std::string action, NCBUTTONSTATE buttonState);
    // The side faced, from direction input.
    void OnDirectionInputEvent(vp::Vec2 inputVector, bool doubleTapActive);
    // End of an attack or hit reaction: a queued continuation, else IDLE.
    void Ready();
    // The current attack's hit box.
    void CheckForHit();
    // Being hit.
    void Hit(DamageObjectNC d) override;
    // Whether the player faces `g` (false without one).
    bool isFacingTarget(vp::SceneObject* g) const;
    // A ray down to the "Environment" layer.
    bool IsGrounded() const;
    // The hit points ran out.
    void Death();
    // A pickup came within / left reach (the stage's items).
    void ItemInRange(vp::SceneObject* item) { itemInRange = item; }
    void ItemOutOfRange(vp::SceneObject* item);
    // Starts picking up the item in reach: "Pickup", PICKUPITEM, the item taken after 0.2 s.
    void interactWithItem();
    // Completes a pick-up: "OnPickup" to the item still in reach.
    void pickupItem();
    // Takes `weapon` in hand (the hand object under weaponBone); a weapon held before is dropped.
    void equipWeapon(const NCWeapon& weapon);
    // The carried weapon's attack, with its wear.
    void useCurrentWeapon();
    // Drops the carried weapon and its hand object.
    void deleteCurrentWeapon();
    // The carried weapon, or nullptr.
    NCWeapon* GetCurrentWeapon() { return hasWeapon_ ? &currentWeapon_ : nullptr; }
    // Whether a weapon is carried.
    bool carriesWeapon() const { return hasWeapon_; }
    // The object in the hand, or nullptr.
    vp::SceneObject* heldWeaponObject() const { return PlayerWeapon_.get(); }
    // The gift's accept button: the knife for a rewarded video (nothing without one).
    void RewardForWeaponEquipped();
    // The video's reward: the knife, five uses, the time scale back to 1.
    void reward();
    // The knife, five uses.
    void KnifeEquiped();
    // Puts the player's own object on the player layer.
    void LayerToPlayer();
    // Defending with the held flag.
    void Defend(bool held);
    // Whether the player died.
    bool dead() const { return isDead_; }
    // The attack started last, or nullptr.
    const DamageObjectNC* lastAttackData() const { return lastAttack_; }
    // Hits in the current series (tests).
    int hitSeries() const { return hitKnockDownCount_; }
    // Position in the current combo list (-1 before any).
    int comboPosition() const { return attackNum_; }

private:
    UNITSTATENC state() const;
    void setState(UNITSTATENC s);
    void trigger(const std::string& name);
    void setBool(const char* name, bool v);
    bool grounded() const { return isGrounded_; }
    void doAttack(DamageObjectNC& d, UNITSTATENC s, const char* input);
    DamageObjectNC* comboStep(std::vector<DamageObjectNC>& list, bool queued);
    bool NearbyEnemyDown() const;
    bool hittable(UNITSTATENC s) const;
    void push(float force);
    vp::Routine jumpKick();
    vp::Routine KnockDownSequence(vp::Ref<vp::SceneObject> inflictor);
    vp::Routine breakWeapon(float delay, uint64_t carry);
    vp::Routine RestartRoutine();
    void specialPower();
    void equipKnife();

    vp::Ref<UnitStateNC> playerState_;
    vp::Ref<vp::Rigidbody> rb_;
    vp::Ref<PlayerMovementNC> movement_;
    int attackNum_ = -1;
    DamageObjectNC* lastAttack_ = nullptr;
    bool continuePunchCombo_ = false;
    bool continueKickCombo_ = false;
    float lastAttackTime_ = 0;
    bool targetHit_ = false;
    int hitKnockDownCount_ = 0;
    int hitKnockDownResetTime_ = 2;
    float LastHitTime_ = -1000;
    bool isDead_ = false;
    int32_t HitLayerMask_ = 0;
    bool isGrounded_ = false;
    vp::Vec3 fixedVelocity_{0, 0, 0};
    bool updateVelocity_ = false;
    std::string lastAttackInput_;
    bool hitInJump_ = true;
    NCWeapon currentWeapon_;
    DamageObjectNC droppedWeaponAttack_;         // the last swing's record once its weapon is gone
    bool hasWeapon_ = false;
    uint64_t carry_ = 0;                         // counts carries, so a late break spares a new weapon
    vp::Ref<vp::SceneObject> PlayerWeapon_;
};

}  // namespace vorthane
