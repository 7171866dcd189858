// FightHitFeedback: what a player sees and hears of the arcade battle's hits, from the beat 'em
// up's own feedback: its named sounds, its hit spark template and its camera shake. It listens
// to a battle runner's events and never touches the battle, so replays run the same without it.
#pragma once

#include <span>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/fighting/battle.h"

namespace vp::fighting {
class BattleRunner;
}

namespace vorthane {

class FightHitFeedback : public vp::Behaviour {
public:
    vp::Ref<vp::fighting::BattleRunner> runner;  // the battle listened to
    std::string hitSFX = "HitLight";             // a hit below heavyDamage
    std::string heavyHitSFX = "HitHeavy";        // a hit of heavyDamage or more
    std::string blockSFX = "DefendHit";          // a blocked hit
    std::string throwSFX = "Throw";              // a landed throw, and a teched one
    std::string superSFX = "RoarSound";          // a super's start
    std::string koSFX = "Drop";                  // the fall of a knock-out
    std::string koVoiceSFX = "PlayerDeath";      // the knock-out's cry
    std::string roundStartSFX;                   // the round's call ("" plays none)
    std::string hitSpark = "HitEffect";          // template copied at a hit's contact
    std::string blockSpark = "BrawlDefendEffect";  // template copied at a block's contact
    int heavyDamage = 90;                        // damage from which a hit is heavy and shakes
    float hitShake = 0.1f;                       // the camera shake of a heavy hit or a throw
    float koShake = 0.3f;                        // the camera shake of a knock-out

    // Starts listening to the runner (logged when there is none).
    void start() override;
    // Plays, shows and shakes for one frame's events.
    void onEvents(std::span<const vp::fighting::BattleEvent> events);
    // Plays, shows and shakes for one event.
    void onEvent(const vp::fighting::BattleEvent& event);
    // A battle point (millimetres) in the world, where the runner stands the fighters.
    static vp::Vec3 worldOf(int32_t x, int32_t y) { return {x / 1000.0f, y / 1000.0f, 0.0f}; }

private:
    void spark(const std::string& name, vp::Vec3 at);
    void shake(float intensity);
    bool listening_ = false;
};

}  // namespace vorthane
