/*
 * Stages the win of a level: play() sets the scene in one call, then starts two routines that run
 * side by side, one counting the texts up and one turning the camera. Both advance by the engine's
 * frame delta and share only the easing curve, so neither waits for the other. playing_ is set
 * first and is not cleared here, so one instance plays once.
 */
#include "story/level/level_end_moment.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/animator.h"
#include "platform/controller/follow_camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

// Eases 0..1 in and out, so the counters and the camera start and settle softly.
float ease(float t) {
    // The last frame of a count usually overshoots its length; the clamp turns that into exactly
    // 1.
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625, and t = 0.5 gives
    // 0.5.
    return t * t * (3 - 2 * t);
}

// Rounds to the nearest whole number, so 1000 to 1200 at t = 0.25 reads 1031 (200 * 0.15625 =
// 31.25).
int between(int from, int to, float t) { return from + static_cast<int>(std::lround((to - from) * ease(t))); }

}  // namespace

void LevelEndMoment::awake() { vp::claimSingleton(Instance, this, false); }

void LevelEndMoment::onDestroy() {
    // A rejected duplicate that goes away must not clear the slot of the registered stage.
    if (Instance.get() == this) Instance = nullptr;
}

std::string LevelEndMoment::cashLine(int value) { return "CASH " + std::to_string(value); }
std::string LevelEndMoment::expLine(int value) { return "EXP " + std::to_string(value); }

void LevelEndMoment::play(vp::SceneObject* player, int cashFrom, int cashTo, int expFrom, int expTo) {
    if (playing_) return;
    playing_ = true;
    for (const auto& c : controls)
        if (vp::SceneObject* control = c.get()) control->setActive(false);
    if (vp::SceneObject* stage = backdrop.get()) {
        // Moved before it is shown, so it does not appear at its old place; only the position is
        // copied, and the stage keeps its own rotation.
        if (player) stage->transform().setPosition(player->transform().position());
        stage->setActive(true);
    }
    if (player) {
        vp::Animator* animator = player->getComponent<vp::Animator>();
        if (!animator) animator = player->getComponentInChildren<vp::Animator>();
        if (animator) {
            animator->setFloat("Speed", 0);
            animator->setBool("Win", true);
        } else {
            vp::log::error("LevelEndMoment: the prisoner has no animator, no win pose");
        }
    }
    if (vp::SceneObject* b = banner.get()) b->setActive(true);
    startRoutine(countUp(cashFrom, cashTo, expFrom, expTo), "countUp");
    startRoutine(swing(), "swing");
}

vp::Routine LevelEndMoment::countUp(int cashFrom, int cashTo, int expFrom, int expTo) {
    // A zero or negative setting would break the division below, so the length is at least 0.01
    // seconds.
    const float length = std::max(countSeconds, 0.01f);
    for (float t = 0;; t += static_cast<float>(vp::engine().time().deltaTime)) {
        const float f = t / length;
        if (vp::Text* cash = cashText.get()) cash->setText(cashLine(between(cashFrom, cashTo, f)));
        if (vp::Text* exp = expText.get()) exp->setText(expLine(between(expFrom, expTo, f)));
        // Tested after the texts are written, so the final totals are on screen before the loop
        // ends.
        if (f >= 1) break;
        co_await vp::nextFrame();
    }
}

vp::Routine LevelEndMoment::swing() {
    vp::SceneObject* cam = vp::engine().findWithTag("MainCamera");
    vp::FollowCamera* follow = cam ? cam->getComponent<vp::FollowCamera>() : nullptr;
    if (!follow) {
        vp::log::error("LevelEndMoment: no follow camera to swing");
        co_return;
    }
    const float from = follow->yaw;
    const float length = std::max(swingSeconds, 0.01f);
    for (float t = 0; t < length; t += static_cast<float>(vp::engine().time().deltaTime)) {
        // Computed from the starting yaw each frame, not added up, so rounding does not build up
        // and other changes to the yaw during the swing are overwritten.
        follow->yaw = from + swingDegrees * ease(t / length);
        co_await vp::nextFrame();
    }
    // The loop ends without drawing t = length, so the exact end angle is set here: a start of 30
    // with a 200 degree swing ends at 230.
    follow->yaw = from + swingDegrees;
}

VP_REGISTER(LevelEndMoment) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(backdrop)
        .VP_FIELD(controls)
        .VP_FIELD(banner)
        .VP_FIELD(cashText)
        .VP_FIELD(expText)
        .VP_FIELD(countSeconds)
        .VP_FIELD(swingDegrees)
        .VP_FIELD(swingSeconds)
        .VP_METHOD(playing);
}

}  // namespace vorthane
