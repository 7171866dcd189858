// The beat 'em up's unit states, and the player's holder of its current one.
#pragma once

#include <initializer_list>

#include "platform/engine/behaviour.h"

namespace vorthane {

// What a fighting unit is doing; gates which input, moves and hits it accepts.
enum class UNITSTATENC {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    JUMPING = 3,
    LAND = 4,
    JUMPKICK = 5,
    PUNCH = 6,
    KICK = 7,
    ATTACK = 8,
    DEFEND = 9,
    HIT = 10,
    DEATH = 11,
    THROW = 12,
    PICKUPITEM = 13,
    KNOCKDOWN = 14,
    KNOCKDOWNGROUNDED = 15,
    GROUNDPUNCH = 16,
    GROUNDKICK = 17,
    GROUNDHIT = 18,
    STANDUP = 19,
    USEWEAPON = 20,
};

// Whether `state` is one of `states`.
inline bool stateIn(UNITSTATENC state, std::initializer_list<UNITSTATENC> states) {
    for (UNITSTATENC s : states)
        if (s == state) return true;
    return false;
}

// The player's current state, shared by its movement and its combat.
class UnitStateNC : public vp::Behaviour {
public:
    // The state now; IDLE at the start.
    UNITSTATENC currentState = UNITSTATENC::IDLE;
    // currentState = state.
    void SetState(UNITSTATENC state) { currentState = state; }
};

}  // namespace vorthane
