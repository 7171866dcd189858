/*
 * Gives the mini-games one place to reach the level's singletons, the saved cash and the position
 * of a UI piece. Singletons are looked up at the call, and a missing one costs only that action,
 * so a panel can run without the level around it. The position helpers work on a UIRect where the
 * object has one and on its transform otherwise.
 */
#include "story/minigames/mini_game_support.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_rect.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "shell/progress_keys.h"  // meets: the store's keys
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane::minigame {

namespace {

// Index given to activatingPanels; pending_mini_game.cpp holds its own copy, so a change of the
// panel order must reach both.
constexpr int kPanelHud = 0;

GameManager* levelManager(const char* who, const char* skipped) {
    return vp::instanceOr(GameManager::Instance, who, skipped);
}

}  // namespace

bool paused() { return vp::engine().time().timeScale <= 0; }

void suspendLevelCountdown(const char* who) {
    if (GameManager* gm = levelManager(who, "level countdown left running")) gm->stopCountdown();
}

void resumeLevelCountdown(const char* who) {
    if (GameManager* gm = levelManager(who, "level countdown not restarted")) gm->startCountdown();
}

void failLevel(const char* who) {
    if (GameManager* gm = levelManager(who, "the level was not failed")) gm->levelFail();
}

void showPlayHud(const char* who) {
    if (UIManager* ui = vp::instanceOr(UIManager::Instance, who, "panel left open")) ui->activatingPanels(kPanelHud);
}

bool payCash(int price) {
    const int cash = vp::prefs().getInt(keys::kCash);
    // A negative price is refused because the subtraction would add cash. With 500 saved, a price
    // of 200 leaves 300, and 600 returns false with nothing written.
    if (price < 0 || cash < price) return false;
    vp::prefs().setInt(keys::kCash, cash - price);
    return true;
}

void askForVideo(const char* who, std::function<void()> onReward) {
    if (AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, who, "rewarded video skipped"))
        ads->ShowRewardedVideo(std::move(onReward));
}

std::string countdownText(float seconds) {
    if (UIManager* ui = UIManager::Instance.get()) return ui->convertFloatToTimer(seconds);
    // Without a HUD (a panel on its own): the same format, whole non-negative seconds.
    const int whole = seconds > 0 ? static_cast<int>(std::min(seconds, 5999940.0f)) : 0;
    // The cap of 5999940 s is 99999 minutes, so the longest text is "99999:00", nine bytes with
    // its terminator; it also keeps the cast to int in range.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole / 60, whole % 60);
    return buffer;
}

void playSound(vp::Ref<vp::AudioClip> SoundManager::*which, const char* who) {
    if (SoundManager* sound = vp::instanceOr(SoundManager::Instance, who, "sound skipped"))
        sound->playSoundEffect((sound->*which).get());
}

vp::Vec2 localPosition(const vp::SceneObject* o) {
    if (!o) return {0, 0};
    if (const auto* rect = o->getComponent<vp::UIRect>()) return rect->anchoredPosition;
    const vp::Vec3 p = o->transform().localPosition();
    return {p.x, p.y};
}

void setLocalPosition(vp::SceneObject* o, vp::Vec2 p) {
    if (!o) return;
    if (auto* rect = o->getComponent<vp::UIRect>()) {
        rect->anchoredPosition = p;
        return;
    }
    // z is set to 0 here, whereas setScreenPosition keeps the depth the object has.
    o->transform().setLocalPosition({p.x, p.y, 0});
}

vp::Vec2 screenPosition(const vp::SceneObject* o) {
    if (!o) return {0, 0};
    if (const auto* rect = o->getComponent<vp::UIRect>()) return rect->pivotPosition();
    const vp::Vec3 p = o->transform().position();
    return {p.x, p.y};
}

void setScreenPosition(vp::SceneObject* o, vp::Vec2 p) {
    if (!o) return;
    if (auto* rect = o->getComponent<vp::UIRect>()) {
        const float scale = rect->scaleFactor();
        // A screen distance becomes an anchored one by dividing by the scale: at scale 2, a move
        // of 40 to the right adds 20. At scale 0 the piece stays where it is, as the division has
        // no result.
        if (scale > 0) rect->anchoredPosition += (p - rect->pivotPosition()) / scale;
        return;
    }
    const vp::Vec3 now = o->transform().position();
    o->transform().setPosition({p.x, p.y, now.z});
}

}  // namespace vorthane::minigame
