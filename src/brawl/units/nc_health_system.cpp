/*
 * Keeps a unit's hit points and tells others when they change. SubstractHealth, AddHealth and the
 * DEAD trigger change the points and then raise the shared health event; reaching 0 through damage
 * or the trigger also sends "Death" to the unit's own object. ThisName adds rules: a boss
 * schedules the stage's completion, and a prisoner gets a warning and a drain in update().
 */
#include "brawl/units/nc_health_system.h"

#include <algorithm>

#include "brawl/stage/game_complete_on_dead.h"
#include "brawl/stage/ui_manager_beat_em_up.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds are reversed.
int clampHp(int hp, int maxHp) { return std::clamp(hp, 0, std::max(maxHp, 0)); }

}  // namespace

// An invulnerable unit skips the damage, but the event and the boss test still run.
void NCHealthSystem::SubstractHealth(int damage) {
    if (!invulnerable) {
        if (!isPlayer) {
            CurrentHp = clampHp(CurrentHp - damage, MaxHp);
            if (CANVAS && healthIMG) {
                CANVAS->setActive(true);
                healthIMG->setFillAmount(MaxHp > 0 ? static_cast<float>(CurrentHp) / static_cast<float>(MaxHp) : 0.0f);
            }
            // OnDeath depends on the bar: a unit without CANVAS gets only the "Death" message
            // below.
            if (CurrentHp <= 0 && CANVAS) {
                CANVAS->setActive(false);
                OnDeath.invoke();
            }
        }
        // Tested for the player as well, whose points are not lowered above but may already be 0,
        // for instance after a DEAD trigger.
        if (CurrentHp <= 0) vp::engine().sendMessage(object(), "Death");
    }
    SendHealthUpdateEvent();
    deathTest();
}

void NCHealthSystem::deathTest() {
    if (ThisName != "Boss" || CurrentHp > 0 || bossDown_) return;
    // Latched so that further hits on a dead boss don't schedule the completion again.
    bossDown_ = true;
    vp::log::info("Boss Died");
    invoke("LevelCompleteOnDeadd", 2.0);
}

void NCHealthSystem::LevelCompleteOnDeadd() {
    cancelInvoke("LevelCompleteOnDeadd");
    if (GameCompleteOnDead* complete = vp::instanceOr(GameCompleteOnDead::Instance, "NCHealthSystem", "stage completion skipped"))
        complete->activeRewardedInterstitial();
}

void NCHealthSystem::OnDead() {
    if (UIManagerBeatEmUp* ui = vp::engine().findObjectOfType<UIManagerBeatEmUp>()) {
        ui->DisableAllScreens();
        ui->ShowMenu("GameOver", false);
    }
}

void NCHealthSystem::update() {
    if (ThisName != "Prisoner" || CurrentHp <= 0) return;
    if (Highlighter) Highlighter->setActive(CurrentHp <= 30);
    // Each frame inside 4..6 costs one point, so a prisoner at 6 drops to 3 in three frames. That
    // leaves the window, and the popup is no longer switched on each frame.
    if (CurrentHp >= 4 && CurrentHp <= 6) {
        if (HealthPopup) HealthPopup->setActive(true);
        SubstractHealth(1);
    }
}

// Kills whatever invulnerable and isPlayer say. The test for points above 0 keeps a second zone
// from killing the unit again.
void NCHealthSystem::onTriggerEnter(vp::Collider* other) {
    if (!other || !other->object()->compareTag("DEAD") || CurrentHp <= 0) return;
    vp::engine().sendMessage(object(), "Death", nullptr, true);
    CurrentHp = 0;
    SendHealthUpdateEvent();
}

// A negative amount can bring the points down to 0, but this path sends no "Death" message.
void NCHealthSystem::AddHealth(int amount) {
    CurrentHp = clampHp(CurrentHp + amount, MaxHp);
    SendHealthUpdateEvent();
}

void NCHealthSystem::PulledByRope() {
    if (!once_) once_ = true;
}

// The value is a fraction, not 0 to 100: 15 of 20 points gives 0.75. The event is shared by all
// units, so listeners tell them apart by the object passed along.
void NCHealthSystem::SendHealthUpdateEvent() {
    if (!onHealthChange.hasListeners()) return;
    // In single precision and in this order, as the bars expect.
    const float percentage = MaxHp > 0 ? (1.0f / static_cast<float>(MaxHp)) * static_cast<float>(CurrentHp) : 0.0f;
    onHealthChange.raise(percentage, object());
}

void NCHealthSystem::start() {
    SendHealthUpdateEvent();
    if (CANVAS) CANVAS->setActive(false);
}

VP_REGISTER(NCHealthSystem) {
    type.base<vp::Behaviour>()
        .VP_FIELD(MaxHp)
        .VP_FIELD(CurrentHp)
        .VP_FIELD(invulnerable)
        .VP_FIELD(isPlayer)
        .VP_FIELD(PlayerHealthBar)
        .VP_FIELD(HUDPortrait)
        .VP_FIELD(PlayerName)
        .VP_FIELD(CANVAS)
        .VP_FIELD(healthIMG)
        .VP_FIELD(OnDeath)
        .VP_FIELD(ThisName)
        .VP_FIELD(HealthPopup)
        .VP_FIELD(Highlighter)
        .VP_METHOD(OnDead)
        .VP_METHOD(LevelCompleteOnDeadd)
        .VP_METHOD(bossDown)
        .VP_METHOD(SubstractHealth)
        .VP_METHOD(AddHealth)
        .VP_METHOD(isDead)
        .VP_METHOD(PulledByRope)
        .VP_METHOD(SendHealthUpdateEvent);
}

}  // namespace vorthane
