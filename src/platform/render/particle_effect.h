// ParticleEffect: a burst or stream of particles the window draws (dust, hits, unlock sparkles).
// It runs in game time; one that does not loop stops by itself after its duration.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"

namespace vp {

// What an effect does to its object when it stops by itself.
enum class ParticleStopAction : uint8_t { None, Disable, Destroy };

class ParticleEffect : public Component {
public:
    // Leaves the list of live effects.
    ~ParticleEffect() override;

    float duration = 1;            // seconds of game time per cycle
    bool loop = false;
    bool playOnAwake = true;       // plays each time it comes on (enabled on an active object)
    ParticleStopAction stopAction = ParticleStopAction::None;
    Color startColor;              // drawing: particle colour at birth
    float startSize = 0.2f;        // drawing: world size at birth
    float startSpeed = 2;          // drawing: world units per second at birth
    float startLifetime = 0.6f;    // drawing: seconds a particle lives
    float emissionRate = 20;       // drawing: particles per second
    int burstCount = 0;            // drawing: particles emitted at once when it starts

    // Starts from the beginning, or keeps going when already playing. Does nothing on an effect
    // that is disabled or on an inactive object.
    void play();
    // Stops at once.
    void stop();
    // Whether it is playing.
    bool isPlaying() const { return playing_; }
    // Game seconds since it started (within the cycle when looping).
    double time() const { return time_; }
    // Moves it on by `dt` game seconds; stops a non-looping effect at its duration.
    void advance(double dt);

    // Every live effect (the render model's system advances them).
    static LiveList<ParticleEffect>::Walk liveEffects();

protected:
    void liveChanged(bool nowLive) override;

private:
    bool playing_ = false;
    double time_ = 0;
    LiveSlot liveSlot_;  // its place among the live effects
};

}  // namespace vp
