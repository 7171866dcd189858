// The whole state of a battle as plain numbers: copying the struct saves it, copying it back
// restores it (rollback, replays, the training stage's reset). Nothing in it points anywhere; a
// fighter's move is an index into its FighterData's moves.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/fighting/fight_input.h"

namespace vp::fighting {

// What a fighter is doing.
enum class Action : int32_t {
    Idle, Walk, Crouch, Prejump, Air, Landing, Dash, Attack,
    HitStun, BlockStun, Knockdown, Thrown, Ko, Victory
};

// Where a battle is.
enum class Phase : int32_t { Intro, Fight, RoundOver, MatchOver };

// How a round or match ended for player 1 and 2; `None` while it goes on.
enum class Outcome : int32_t { None, Player1, Player2, Draw };

// One fighter's state.
struct FighterState {
    int32_t x = 0, y = 0;            // feet, mm; y 0 on the ground
    int32_t vx = 0, vy = 0;          // mm per frame
    int32_t facing = 1;              // +1 faces right
    int32_t health = 0, meter = 0;
    Action action = Action::Idle;
    int32_t actionFrame = 0;         // frames in the action, 1 on its first
    int32_t move = -1;               // index of the running move, -1 for none
    int32_t moveConnected = 0;       // the running move hit or was blocked (it hits once)
    int32_t stun = 0;                // frames of hit-stun, block-stun, knock-down or landing left
    int32_t crouchBlocking = 0;      // the block held is a low one
    int32_t hitstop = 0;             // frames frozen by the last contact
    int32_t frozenUntil = -1, frozenFor = 0;  // the last freeze's end frame and length
    int32_t comboHits = 0;           // hits taken in the current combo
    int32_t comboDamage = 0;
    int32_t juggle = 0;              // juggle points used since launched
    int32_t airHit = 0;              // falling after a hit in the air or a launch
    int32_t slide = 0, slideFrames = 0;  // pushback left to travel, per-frame share over its frames
    int32_t lastStartFrame = -1;     // the frame its last move or dash began (its presses are used)
    int32_t thrownAt = -1;           // while thrown: the frame the throw caught it
    int32_t throwDamage = 0;         // while thrown: the damage when the throw lands
    int32_t jumpDirection = 0;       // -1 back, 0 up, +1 forward, read when the jump began
    int32_t roundsWon = 0;
    InputBits history[kHistoryFrames] = {};  // the controls of the last frames, by frame
};

// The battle's state.
struct BattleState {
    int32_t frame = 0;               // frames since the match began
    Phase phase = Phase::Intro;
    int32_t phaseFrame = 0;          // frames in the phase
    int32_t round = 1;
    int32_t timer = 0;               // frames left in the round
    Outcome roundOutcome = Outcome::None;  // how the last round ended
    Outcome matchOutcome = Outcome::None;
    int32_t fighterIndex[2] = {0, 0};  // the roster entry of each side
    FighterState fighters[2];
};

static_assert(std::is_trivially_copyable_v<BattleState>, "the battle state is saved by copying");
static_assert(std::has_unique_object_representations_v<BattleState>,
              "no padding: equal states are equal bytes, so they compare and hash as bytes");

// A hash of every byte of `state` (replay checks, desync checks).
uint64_t stateHash(const BattleState& state);
// Whether two states are the same in every field.
bool sameState(const BattleState& a, const BattleState& b);

}  // namespace vp::fighting
