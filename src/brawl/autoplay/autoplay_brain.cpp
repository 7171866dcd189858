#include "brawl/autoplay/autoplay_brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Along counts more than depth: walking in depth is slower and foes line up along the strip.
float cost(vp::Vec2 from, vp::Vec2 to) { return std::abs(to.x - from.x) + 2.0f * std::abs(to.y - from.y); }

// The nearest of `points` to `from`, or nullptr.
const vp::Vec2* nearest(const std::vector<vp::Vec2>& points, vp::Vec2 from, float& best) {
    const vp::Vec2* found = nullptr;
    best = std::numeric_limits<float>::max();
    for (const vp::Vec2& p : points)
        if (float c = cost(from, p); c < best) {
            best = c;
            found = &p;
        }
    return found;
}

}  // namespace

void AutoplayBrain::reset() {
    comboStep_ = 0;
    nextPressAt_ = lastPressAt_ = defendUntil_ = lastTime_ = -1000;
    stuckFor_ = 0;
    lastMoved_ = false;
    sidestepUntil_ = -1000;
}

AutoplayIntent AutoplayBrain::decide(const AutoplayView& v) {
    if (v.dead) return {.why = "dead"};
    AutoplayIntent i = choose(v);
    // Walking into something that does not break (a crate, a pillar): step round it in depth,
    // one side then the other.
    // Once it gets moving again the step is kept up for sidestepHold, so it clears the thing
    // before heading back to its line (else it slides back into the same corner for ever).
    if (i.move.x != 0 && i.why != "turn") {
        if (stuckFor_ >= tuning.sidestepAfter) {
            const int turn = static_cast<int>((stuckFor_ - tuning.sidestepAfter) / tuning.sidestepAfter);
            sidestepDepth_ = turn % 2 == 0 ? 1.0f : -1.0f;
            sidestepUntil_ = v.time + tuning.sidestepHold;
        }
        if (v.time < sidestepUntil_) i.move.y = sidestepDepth_;
    }
    // How long the stick has been pushed without getting anywhere; kept while it strikes from
    // there, forgotten once the prisoner gets moving.
    const float dt = v.time - lastTime_;
    const bool moved = dt < 0 || std::abs(v.at.x - lastAt_.x) + std::abs(v.at.y - lastAt_.y) >= tuning.stuckStep * std::max(dt, 0.0001f) * 60.0f;
    if (moved) stuckFor_ = 0;
    else if (lastMoved_) stuckFor_ += dt;
    lastMoved_ = i.move != vp::Vec2(0, 0);
    lastAt_ = v.at;
    lastTime_ = v.time;
    return i;
}

AutoplayIntent AutoplayBrain::choose(const AutoplayView& v) {

    // A guard held, then a counter in which threats are let be: a crowd taking turns would
    // otherwise keep the guard up for ever.
    const bool countering = v.time >= defendUntil_ && v.time < defendUntil_ + tuning.counterTime;
    if (v.time >= defendUntil_ && !countering)
        for (const AutoplayFoe& f : v.foes)
            if (f.windingUp && std::abs(f.at.x - v.at.x) < tuning.threatAlong && std::abs(f.at.y - v.at.y) < tuning.threatDepth)
                defendUntil_ = v.time + tuning.defendHold;
    if (v.time < defendUntil_) {
        comboStep_ = 0;
        return {.defend = true, .why = "defend"};
    }

    if (v.itemInRange) {
        AutoplayIntent i{.why = "pickup"};
        if (v.canAct && v.time >= nextPressAt_) {
            i.press = AutoplayAction::Punch;
            nextPressAt_ = v.time + tuning.restGap;
        }
        return i;
    }

    if (v.health <= tuning.healAt) {
        float medkitCost = 0;
        if (const vp::Vec2* medkit = nearest(v.medkits, v.at, medkitCost); medkit && medkitCost <= tuning.medkitDetour) {
            AutoplayIntent i = walkTo(v, *medkit, "heal");
            // Standing on it already: a step further in, the pickup takes a body within its reach.
            if (i.move == vp::Vec2(0, 0)) i.move.x = v.facing != 0 ? static_cast<float>(v.facing) : 1.0f;
            return i;
        }
    }

    float weaponCost = 0;
    const vp::Vec2* weapon = nearest(v.weapons, v.at, weaponCost);
    const bool weaponNear = weapon && weaponCost <= tuning.weaponDetour;

    const AutoplayFoe* foe = nullptr;
    float foeCost = std::numeric_limits<float>::max();
    for (const AutoplayFoe& f : v.foes)
        if (float c = cost(v.at, f.at); c < foeCost) {
            foeCost = c;
            foe = &f;
        }
    if (foe) {
        if (weaponNear && weaponCost < foeCost) return walkTo(v, *weapon, "weapon");
        // Held off by a prop that breaks (a crate between it and the foe): break it out of the way.
        if (stuckFor_ >= tuning.stuckTime) {
            const float ahead = sign(foe->at.x - v.at.x);
            for (const vp::Vec2& b : v.breakables)
                if (sign(b.x - v.at.x) == ahead && std::abs(b.x - v.at.x) <= tuning.reachAlong && std::abs(b.y - v.at.y) <= tuning.hitDepth)
                    return strike(v, b, "breakable");
        }
        return strike(v, foe->at, "approach");
    }
    if (weaponNear) return walkTo(v, *weapon, "weapon");

    const vp::Vec2* prop = nullptr;
    float propCost = std::numeric_limits<float>::max();
    for (const vp::Vec2& b : v.breakables)
        if (b.x > v.at.x - tuning.reachAlong)
            if (float c = cost(v.at, b); c < propCost && c <= tuning.breakableReach) {
                propCost = c;
                prop = &b;
            }
    if (prop) return strike(v, *prop, "breakable");

    comboStep_ = 0;
    return {.move = vp::Vec2(1, 0), .why = "walk on"};
}

AutoplayIntent AutoplayBrain::strike(const AutoplayView& v, vp::Vec2 target, const char* approachWhy) {
    const float along = target.x - v.at.x;
    const float depth = target.y - v.at.y;
    // Held off its spot (a rail, a wall, a crowd): a blow still reaches across the hit box's depth.
    const float depthReach = stuckFor_ >= tuning.stuckTime ? tuning.hitDepth : tuning.reachDepth;
    if (std::abs(along) <= tuning.reachAlong && std::abs(depth) <= depthReach) {
        const int want = along >= 0 ? 1 : -1;
        if (v.facing != want) return {.move = vp::Vec2(static_cast<float>(want), 0), .why = "turn"};
        AutoplayIntent i{.why = "attack"};
        i.press = comboPress(v.time);  // while a blow plays, the press queues the next one
        return i;
    }
    // Stand on the side the prisoner is on (in front of it when level), at the target's depth.
    float side = sign(v.at.x - target.x);
    if (side == 0) side = v.facing != 0 ? static_cast<float>(-v.facing) : -1.0f;
    // Held off, it stands off the target's depth on its own side as far as a blow still reaches
    // (the target's flank may be taken by a shelf or a wall).
    const float off = stuckFor_ >= tuning.stuckTime ? 0.8f * tuning.hitDepth : 0.0f;
    const float spotDepth = target.y + std::clamp(v.at.y - target.y, -off, off);
    return walkTo(v, vp::Vec2(target.x + side * tuning.strikeAlong, spotDepth), approachWhy);
}

AutoplayIntent AutoplayBrain::walkTo(const AutoplayView& v, vp::Vec2 spot, const char* why) const {
    const vp::Vec2 d = spot - v.at;
    AutoplayIntent i{.why = why};
    i.move.x = std::abs(d.x) > tuning.deadZone ? sign(d.x) : 0.0f;
    i.move.y = std::abs(d.y) > tuning.deadZone ? sign(d.y) : 0.0f;
    return i;
}

AutoplayAction AutoplayBrain::comboPress(float now) {
    if (now < nextPressAt_) return AutoplayAction::None;
    // A combo left for a while starts again from its first blow.
    if (now - lastPressAt_ > 1.0f) comboStep_ = 0;
    const AutoplayAction press = comboStep_ < 3 ? AutoplayAction::Punch : AutoplayAction::Kick;
    const float gap = comboStep_ < 2 ? tuning.comboGap : comboStep_ == 2 ? tuning.finisherGap : tuning.restGap;
    comboStep_ = (comboStep_ + 1) % 4;
    nextPressAt_ = now + gap;
    lastPressAt_ = now;
    return press;
}

VP_REGISTER(AutoplayTuning) {
    type.VP_FIELD(strikeAlong)
        .VP_FIELD(reachAlong)
        .VP_FIELD(reachDepth)
        .VP_FIELD(threatAlong)
        .VP_FIELD(threatDepth)
        .VP_FIELD(defendHold)
        .VP_FIELD(counterTime)
        .VP_FIELD(comboGap)
        .VP_FIELD(finisherGap)
        .VP_FIELD(restGap)
        .VP_FIELD(weaponDetour)
        .VP_FIELD(breakableReach)
        .VP_FIELD(healAt)
        .VP_FIELD(medkitDetour)
        .VP_FIELD(deadZone)
        .VP_FIELD(hitDepth)
        .VP_FIELD(stuckTime)
        .VP_FIELD(stuckStep)
        .VP_FIELD(sidestepAfter)
        .VP_FIELD(sidestepHold);
}

}  // namespace vorthane
