// UnitAnimatorNC: the bridge on a fighter's animated object. It forwards parameters to the
// animator, routes the clips' events (hit frames, sounds, shakes, projectiles, landings) to the
// unit's combat behaviour, and owns the unit's effects: hit, defend and dust, the sideways push
// and the death flicker. The unit root is the bridge's own object for the player (tagged
// "Player") and its parent for an enemy.
#pragma once

#include <string>
#include <vector>

#include "brawl/input/nc_input_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/render/mesh_renderer.h"

namespace vorthane {

class UnitAnimatorNC : public vp::Behaviour {
public:
    DIRECTIONNC currentDirection = DIRECTIONNC::Right;  // sign of the push routine
    std::string DustEffectLand;   // template copied at the feet on landing
    std::string DustEffectJump;   // template copied at the feet at take-off
    std::string HitEffect;        // template copied at the chest when hit
    std::string DefendEffect;     // template copied when a hit is blocked
    vp::Ref<vp::Animator> animator;  // the wrapped animator (this object's when unset)
    std::string LandParticles;    // pooled landing-particle template
    vp::Ref<vp::AnimatorController> SecondAnim;  // the armed variant's animation set
    vp::Ref<vp::SceneObject> stickObj;           // the armed variant's weapon
    bool CanChangeAnim = false;                  // may turn into the armed variant
    std::string SkullParticle;                   // special-power effects (templates), each gone after 3 s
    std::string KickParticle;
    std::string FireParticle;

    // Finds the animator, decides player or enemy, and maybe arms an enemy (one time in two).
    void awake() override;

    // Forward a parameter to the animator (nothing without one).
    void SetAnimatorTrigger(const std::string& triggerName);
    void SetAnimatorBool(const std::string& name, bool state);
    void SetAnimatorFloat(const std::string& name, float value);
    // currentDirection = dir.
    void SetDirection(DIRECTIONNC dir) { currentDirection = dir; }
    // End of an attack or reaction: to the unit's combat behaviour.
    void Ready();
    // An attack's hit frame: to the unit's hit check.
    void Check4Hit();
    // Copies of the effects at the unit.
    void ShowHitEffect();
    void ShowDefendEffect();
    void ShowDustEffectLand();
    void ShowDustEffectJump();
    // A positioned sound one unit above the bridge.
    void PlaySFX(const std::string& sfxName);
    // Pushes the unit root along world X by `force` times currentDirection, easing out over 7 steps.
    void AddForce(float force);
    // The death flicker after `delayBeforeStart`, then the unit root is destroyed; the caller runs it.
    vp::Routine FlickerCoroutine(float delayBeforeStart);
    // Shakes the main camera by `intensity`.
    void CamShake(float intensity);
    // Special-power events: the roar and the skull on the unit; the kick and fire bursts at its feet.
    void Skull();
    void Kick();
    void Fire();
    // Fires the projectile template `name` from the unit's hand (or chest, for an enemy).
    void SpawnProjectile(const std::string& name);
    // Flashes the unit's parts bright for a moment (a landed hit), in real time.
    void FlashOnHit();
    // Ends a flash whose time is up.
    void lateUpdate() override;
    // Landing particles (pooled); also marks the player's special attack as used.
    void Land();
    void jump_effect() { Land(); }

    // The unit root: this object for the player, its parent for an enemy.
    vp::SceneObject* unitRoot() const;
    // Whether this bridge belongs to the player.
    bool isPlayer() const { return isplayer_; }

private:
    vp::Routine push(float force);
    std::vector<std::pair<vp::Ref<vp::MeshRenderer>, float>> flashBase_;  // each part's own emission
    double flashUntil_ = -1;  // real time the flash ends; -1 when none
    void copyEffect(const std::string& templ, float height);

    bool isplayer_ = false;
    std::vector<vp::Ref<vp::SceneObject>> particles_;
};

// StateMachineFunctionsNC: on an animated object, sends "Ready" to it when the animator leaves
// one of the listed states (the defend animation's end, say).
class StateMachineFunctionsNC : public vp::Behaviour {
public:
    bool NotifyAnimatorOnFinish = true;  // send "Ready" when a listed state is left
    std::vector<std::string> states;     // the states that carry the notice

    // Listens to the animator's state exits.
    void start() override;
    // Stops listening.
    void onDestroy() override;

private:
    vp::Ref<vp::Animator> animator_;
    int token_ = 0;
};

}  // namespace vorthane
