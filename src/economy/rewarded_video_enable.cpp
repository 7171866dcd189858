/*
 * Offers a second chance after time or health runs out, and applies it once the reward is given.
 * The panel's picture and the reward both judge by the level manager's timer, while health is read
 * from the player singleton. Time and health are checked separately, so one reward can restore
 * both.
 */
#include "economy/rewarded_video_enable.h"

#include "platform/animation/animator.h"
#include "platform/controller/third_person_player.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/melee_weapon.h"
#include "platform/controller/movement_joystick.h"
#include "platform/physics/character_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "story/level/game_manager.h"  // meets: GameManager's singleton
#include "story/level/ui_manager.h"  // meets: UIManager's singleton

namespace vorthane {

namespace {

constexpr float kExtraTime = 500.0f;
constexpr float kExtraHealth = 300.0f;

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

}  // namespace

void RewardedVideoEnable::onEnable() {
    UIManager* ui = UIManager::Instance.get();
    GameManager* gm = GameManager::Instance.get();
    if (!ui || !gm) {
        vp::log::error("RewardedVideoEnable: no story HUD or level manager");
        return;
    }
    // Time takes precedence: if both have run out, the time picture is the one shown.
    const bool outOfTime = gm->gamePlayTimer <= 0;
    setShown(ui->imgTime, outOfTime);
    setShown(ui->imgHealth, !outOfTime);
}

void RewardedVideoEnable::GiveReward() {
    GameManager* gm = GameManager::Instance.get();
    UIManager* ui = UIManager::Instance.get();
    // The timer test keeps a player who lost by health from gaining the extra 500 seconds.
    if (gm && gm->gamePlayTimer <= 0) gm->addCountdownTime(kExtraTime);
    if (vp::ThirdPersonPlayer* player = vp::ThirdPersonPlayer::Instance.get()) {
        if (player->health() <= 0) {
            if (ui) ui->activatingAlarmImageEffect(false);
            if (gm) gm->OpenAllDoors();
            player->addHealth(kExtraHealth);
        }
    } else {
        // A missing player is logged, and the steps below still run, so the panels are reset and
        // game time resumes.
        vp::log::error("RewardedVideoEnable: no player, health not checked");
    }
    if (ui) ui->activatingPanels(0);
    else vp::log::error("RewardedVideoEnable: no UIManager, panels not reset");
    PluginsInitialization::isRewarded = true;
    vp::engine().setTimeScale(1);
}

VP_REGISTER(RewardedVideoEnable) {
    type.base<vp::Behaviour>().VP_STATIC_METHOD(GiveReward);
}

}  // namespace vorthane
