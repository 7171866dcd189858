/*
 * Keeps the clock of each effect. Coming on may start it, going off resets it, and advance() moves
 * it on, wrapping a looping effect and ending any other with its stop action.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vp {

ParticleEffect::~ParticleEffect() { liveListOf<ParticleEffect>().leave(liveSlot_); }

LiveList<ParticleEffect>::Walk ParticleEffect::liveEffects() { return liveListOf<ParticleEffect>().walk(); }

void ParticleEffect::liveChanged(bool nowLive) {
    liveListOf<ParticleEffect>().set(this, liveSlot_, nowLive);
    if (nowLive) {
        if (playOnAwake) play();
    } else {
        stop();
    }
}

void ParticleEffect::play() {
    // A second call while playing must not reset the clock.
    if (!live() || playing_) return;
    playing_ = true;
    time_ = 0;
}

void ParticleEffect::stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleEffect::advance(double dt) {
    // Written as !(dt > 0) so that a NaN step is turned away along with zero and negative ones.
    if (!playing_ || !(dt > 0)) return;
    time_ += dt;
    double cycle = std::max(0.0, static_cast<double>(duration));
    if (time_ < cycle) return;
    if (loop && cycle > 0) {
        // Keeps the overshoot: with duration 1, a step from 0.9 by 0.3 lands at 0.2. A zero cycle
        // never gets here, since fmod would give NaN.
        time_ = std::fmod(time_, cycle);
        return;
    }
    // Reset before the action, which may switch off or destroy the object; nothing of this effect
    // is touched afterwards.
    stop();
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: object()->setActive(false); break;
        case ParticleStopAction::Destroy: engine().destroy(object()); break;
    }
}

VP_REGISTER(ParticleStopAction) { type.VP_ENUM(None).VP_ENUM(Disable).VP_ENUM(Destroy); }
VP_REGISTER(ParticleEffect) {
    type.base<Component>()
        .VP_FIELD(duration).VP_FIELD(loop).VP_FIELD(playOnAwake).VP_FIELD(stopAction).VP_FIELD(startColor)
        .VP_FIELD(startSize).VP_FIELD(startSpeed).VP_FIELD(startLifetime).VP_FIELD(emissionRate)
        .VP_FIELD(burstCount).VP_METHOD(play).VP_METHOD(stop).VP_METHOD(isPlaying);
}

}  // namespace vp
