/*
 * Lays named slowdowns, each limited in real time, over the engine's time scale. hold() stores an
 * entry and apply() writes the base scale times the lowest factor; tick() drops expired entries
 * and writes the base back once none remain. applied_ keeps the last scale written, so a different
 * current scale is known to come from elsewhere.
 */
#include "platform/engine/time_effects.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace vp {

namespace {

double realNow() { return engine().time().realtimeSinceStartup; }

}  // namespace

TimeEffects& timeEffects() {
    static TimeEffects effects;
    static bool installed = false;
    if (!installed) {
        installed = true;
        engine().addSystem(Phase::Services, "timeEffects", [] { timeEffects().tick(); });
    }
    return effects;
}

void TimeEffects::hold(std::string_view name, float factor, double realSeconds) {
    // The game's own scale, unless the last write was ours.
    if (holds_.empty() || engine().time().timeScale != applied_) base_ = engine().time().timeScale;
    release(name);
    // Negated so that NaN ends the hold as well, like zero and negative times.
    if (!(realSeconds > 0)) {
        apply();
        return;
    }
    holds_.push_back(Hold{std::string(name), std::clamp(factor, 0.0f, 1.0f), realNow() + realSeconds});
    apply();
}

// Only drops the entry; the engine's scale stays as written until apply() next runs, at the latest
// in the next tick().
void TimeEffects::release(std::string_view name) {
    std::erase_if(holds_, [&](const Hold& h) { return h.name == name; });
}

bool TimeEffects::holding(std::string_view name) const {
    return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.name == name; });
}

float TimeEffects::baseScale() const { return holds_.empty() ? engine().time().timeScale : base_; }

void TimeEffects::tick() {
    // With no holds but applied_ still set, one more pass is needed to write the base back.
    if (holds_.empty() && applied_ < 0) return;
    // Someone else set the scale since our last write: that is the game's scale now.
    if (engine().time().timeScale != applied_) base_ = engine().time().timeScale;
    const double now = realNow();
    std::erase_if(holds_, [&](const Hold& h) { return h.until <= now; });
    apply();
}

void TimeEffects::apply() {
    if (holds_.empty()) {
        if (applied_ >= 0) engine().setTimeScale(base_);
        applied_ = -1;
        return;
    }
    float factor = 1;
    // Factors do not multiply: base 0.5 with holds of 0.2 and 0.4 gives 0.1.
    for (const Hold& h : holds_) factor = std::min(factor, h.factor);
    applied_ = base_ * factor;
    engine().setTimeScale(applied_);
}

void TimeEffects::reset() {
    holds_.clear();
    base_ = 1;
    applied_ = -1;
}

}  // namespace vp
