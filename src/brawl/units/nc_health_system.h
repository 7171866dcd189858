// NCHealthSystem: a unit's hit points, its optional overhead bar, the program-wide health event
// and the "Death" message to its own object when the points run out.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_event.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace vorthane {

class NCHealthSystem : public vp::Behaviour {
public:
    int MaxHp = 20;                          // maximum hit points, above 0
    int CurrentHp = 20;                      // kept in 0..MaxHp
    bool invulnerable = false;               // takes no damage at all
    bool isPlayer = false;                   // the player's health: never lowered by SubstractHealth
    vp::Ref<vp::Image> PlayerHealthBar;      // carried for a HUD
    vp::Ref<vp::Sprite> HUDPortrait;         // carried for a HUD
    std::string PlayerName;                  // carried for a HUD
    // (percentage, unit): one event for every health component of the program.
    static inline vp::Event<float, vp::SceneObject*> onHealthChange;
    vp::Ref<vp::SceneObject> CANVAS;         // optional overhead bar, hidden until the first damage
    vp::Ref<vp::Image> healthIMG;            // the bar's fill
    vp::SceneEvent OnDeath;                  // a non-player unit with a bar reached 0
    std::string ThisName;                    // the unit's role: "Prisoner" and "Boss" have stage rules
    vp::Ref<vp::SceneObject> HealthPopup;    // the extra-health offer (the prisoner's)
    vp::Ref<vp::SceneObject> Highlighter;    // the low-health warning (the prisoner's)

    // Takes `damage` (a negative amount heals), updates the bar, sends "Death" at 0, raises the event.
    void SubstractHealth(int damage);
    // Adds `amount`, clamped to 0..MaxHp, and raises the event.
    void AddHealth(int amount);
    // Whether the hit points are at 0.
    bool isDead() const { return CurrentHp <= 0; }
    // Latches the rope flag; nothing else.
    void PulledByRope();
    // Raises onHealthChange with CurrentHp / MaxHp and this object, when anyone listens.
    void SendHealthUpdateEvent();
    // Whether PulledByRope has run.
    bool pulled() const { return once_; }

    // The game-over menu at once.
    void OnDead();
    // The boss died 2 s ago: the stage completes (once).
    void LevelCompleteOnDeadd();
    // Whether this boss's completion has been scheduled.
    bool bossDown() const { return bossDown_; }

    // Raises the first health event and hides the bar.
    void start() override;
    // The prisoner's low-health warning and offer.
    void update() override;
    // A "DEAD" zone kills the unit.
    void onTriggerEnter(vp::Collider* other) override;

private:
    void deathTest();
    bool once_ = false;
    bool bossDown_ = false;
};

}  // namespace vorthane
