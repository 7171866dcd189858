#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
std::vector<ParticleEffect*>& effects() {
    // Never freed: components may outlive static destruction order.
    static auto* list = new std::vector<ParticleEffect*>;
    return *list;
}
void forget(ParticleEffect* e) {
    auto& list = effects();
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}
}  // namespace

ParticleEffect::~ParticleEffect() { forget(this); }

const std::vector<ParticleEffect*>& ParticleEffect::liveEffects() { return effects(); }

void ParticleEffect::liveChanged(bool nowLive) {
    forget(this);
    if (nowLive) {
        effects().push_back(this);
        if (playOnAwake) play();
    } else {
        stop();
    }
}

void ParticleEffect::play() {
    if (!live() || playing_) return;
    playing_ = true;
    time_ = 0;
}

void ParticleEffect::stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleEffect::advance(double dt) {
    if (!playing_ || !(dt > 0)) return;
    time_ += dt;
    double cycle = std::max(0.0, static_cast<double>(duration));
    if (time_ < cycle) return;
    if (loop && cycle > 0) {
        time_ = std::fmod(time_, cycle);
        return;
    }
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
