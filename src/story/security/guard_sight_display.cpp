/*
 * Works out each frame how aware a guard is of the prisoner and shows it as a floor cone, a mark
 * and a health bar. lateUpdate reads the guard, measures the distance and passes plain values to
 * awarenessOf; lookOf and showsHealth then turn the resulting state into colours, mark and bar.
 * Those three are static and touch no scene object, so they can be called without a guard. The
 * state is kept in state_ for awareness to return.
 */
#include "story/security/guard_sight_display.h"

#include <algorithm>

#include "platform/controller/guard_ai.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/render/floor_decal.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

namespace {

// Reach at which a guard's swing still lands, as GuardAI takes it.
constexpr float kSwingReach = 1.25f;

}  // namespace

// The order of the tests decides the state: a knocked-out guard is Down even when close, and a
// missing prisoner gives Calm even while chasing is true. With an attack range of 2, the first
// Fighting test reaches to 2.5.
GuardAwareness GuardSightDisplay::awarenessOf(bool knockedOut, bool chasing, float distance, float sightRange,
                                              float attackRange, float healthFraction, float margin) {
    if (knockedOut) return GuardAwareness::Down;
    if (distance < 0.0f) return GuardAwareness::Calm;  // no prisoner about
    // In reach a guard swings whatever its sight range.
    if (distance <= attackRange * kSwingReach) return GuardAwareness::Fighting;
    // A chasing guard that is hurt counts as fighting out to twice its attack range: at range 2
    // and distance 3, health 0.8 gives Fighting and full health gives Chasing.
    if (chasing) return healthFraction < 1.0f && distance <= attackRange * 2.0f ? GuardAwareness::Fighting
                                                                              : GuardAwareness::Chasing;
    // A sight range of 0 never gives Suspicious.
    if (sightRange > 0.0f && distance <= sightRange + std::max(0.0f, margin)) return GuardAwareness::Suspicious;
    return GuardAwareness::Calm;
}

GuardSightLook GuardSightDisplay::lookOf(GuardAwareness state) {
    static const vp::Color kAlarm = vp::Color::fromHex("#E23B3B");
    static const vp::Color kWary = vp::Color::fromHex("#F2B428");
    static const vp::Color kLight = vp::Color::fromHex("#F4F1EA");
    auto faded = [](vp::Color c, float a) {
        c.a = a;
        return c;
    };
    switch (state) {
        case GuardAwareness::Down: return {faded(kLight, 0.0f), "", kLight};
        case GuardAwareness::Calm: return {faded(kLight, 0.14f), "", kLight};
        case GuardAwareness::Suspicious: return {faded(kWary, 0.26f), "?", kWary};
        case GuardAwareness::Chasing: return {faded(kAlarm, 0.34f), "!", kAlarm};
        case GuardAwareness::Fighting: return {faded(kAlarm, 0.4f), "!", kAlarm};
    }
    return {faded(kLight, 0.14f), "", kLight};
}

bool GuardSightDisplay::showsHealth(GuardAwareness state, float healthFraction) {
    return state == GuardAwareness::Fighting || (state == GuardAwareness::Chasing && healthFraction < 1.0f);
}

void GuardSightDisplay::awake() {
    if (!guard) guard = object()->getComponent<vp::GuardAI>();
}

void GuardSightDisplay::lateUpdate() {
    const vp::GuardAI* g = guard.get();
    if (!g) return;
    // Stays negative when the prisoner is missing, inactive or dead, which awarenessOf reads as
    // nobody about.
    float distance = -1.0f;
    const vp::SceneObject* prisoner = vp::ThirdPersonPlayer::Instance ? vp::ThirdPersonPlayer::Instance->object() : nullptr;
    if (prisoner && prisoner->activeInHierarchy() && !vp::ThirdPersonPlayer::Instance->isDead()) {
        vp::Vec3 d = prisoner->transform().position() - g->transform().position();
        // Height is dropped so that the ranges are measured along the floor.
        d.y = 0.0f;
        distance = glm::length(d);
    }
    // Without a positive maximum there is nothing to divide by, so the guard counts as unhurt.
    const float health = g->maxHealth > 0.0f ? std::clamp(g->health() / g->maxHealth, 0.0f, 1.0f) : 1.0f;
    const bool active = g->isActiveAndEnabled();
    // A disabled guard is passed as knocked out, which clears its mark and hides its bar.
    state_ = awarenessOf(g->isKnockedOut() || !active, g->chasing(), distance, g->sightRange, g->attackRange, health,
                         suspicionMargin);
    const GuardSightLook look = lookOf(state_);
    if (vp::FloorDecal* c = cone.get()) {
        c->color = look.cone;
        c->radius = g->sightRange > 0.0f ? g->sightRange : coneRange;
    }
    if (vp::Text* m = mark.get()) {
        if (m->text != look.mark) m->setText(look.mark);
        m->color = look.markColour;
    }
    const bool bar = showsHealth(state_, health);
    if (vp::SceneObject* b = healthBar.get(); b && b->activeSelf() != bar) b->setActive(bar);
    if (vp::Image* f = healthFill.get()) f->setFillAmount(health);
}

VP_REGISTER(GuardAwareness) {
    type.VP_ENUM(Down).VP_ENUM(Calm).VP_ENUM(Suspicious).VP_ENUM(Chasing).VP_ENUM(Fighting);
}

VP_REGISTER(GuardSightDisplay) {
    type.base<vp::Behaviour>()
        .VP_FIELD(guard)
        .VP_FIELD(cone)
        .VP_FIELD(mark)
        .VP_FIELD(healthBar)
        .VP_FIELD(healthFill)
        .VP_FIELD(suspicionMargin)
        .VP_FIELD(coneRange)
        .VP_METHOD(awareness);
}

}  // namespace vorthane
