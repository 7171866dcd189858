// One battle between two fighters of a roster: a fixed 60 Hz simulation in whole numbers, so the
// same inputs from the same state give the same states on every machine. The game feeds both
// sides' controls once a frame and reads the state and the frame's events back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fighting/battle_state.h"
#include "platform/fighting/fighter_data.h"
#include "platform/fighting/hit_rules.h"

namespace vp::fighting {

// Something the game shows or plays for: a hit, a block, a knock-out, a round's start.
struct BattleEvent {
    enum class Kind : int32_t { RoundStart, Hit, Block, Throw, ThrowTech, Super, Ko, RoundEnd, MatchEnd };
    Kind kind = Kind::Hit;
    int32_t side = 0;   // the attacker (Hit, Block, Throw, Super), the fallen (Ko), else 0
    int32_t value = 0;  // damage dealt (Hit, Block, Throw), the combo's hit count after a Hit
    int32_t x = 0, y = 0;  // where (the contact's middle)
};

// A match of rounds between two roster fighters, stepped one frame at a time.
class Battle {
public:
    // A battle of roster fighters `first` and `second` (clamped into the roster); the roster must
    // outlive the battle. An empty roster gives a battle that never starts (logged).
    Battle(const Roster& roster, int first, int second);

    // Starts the match over: round 1, full health, empty meters.
    void reset();
    // Advances one frame with each side's controls.
    void step(InputBits first, InputBits second);

    // The whole state, to save by copying.
    const BattleState& state() const { return state_; }
    // Puts back a saved state; refused (false, logged) when it names other fighters.
    bool restore(const BattleState& saved);
    // The roster data of side 0 or 1.
    const FighterData& fighter(int side) const { return *data_[side & 1]; }
    const BattleRules& rules() const { return roster_.rules; }
    // The events of the last step.
    std::span<const BattleEvent> events() const { return {events_.data(), eventCount_}; }

    // The running move of side `side`, or nullptr.
    const MoveData* currentMove(int side) const;
    // Side `side`'s hurt boxes this frame in the world (none while it cannot be hit).
    std::vector<WorldBox> hurtBoxes(int side) const;
    // Side `side`'s live hit boxes this frame in the world.
    std::vector<WorldBox> hitBoxes(int side) const;
    // Whether side `side` could start a move or walk on the next frame.
    bool actionable(int side) const;

private:
    void startRound();
    void simulate(bool controlled);
    void think(int side, bool controlled);
    int chooseMove(int side, bool cancelOnly) const;
    void startMove(int side, int move);
    void advance(int side);
    void separate(const int32_t (&before)[2]);
    void resolveHits();
    bool tryHit(int attacker, BattleEvent& contact);
    void applyHit(int attacker, const MoveData& move, const BattleEvent& contact);
    void freeze(FighterState& a, FighterState& d, int32_t frames);
    void resolveThrows();
    void landThrow(int side);
    void slideAway(int defender, int attacker, int32_t distance);
    void toNeutral(FighterState& f);
    void checkRoundEnd();
    void endRound(Outcome outcome);
    bool canBeHit(int side) const;
    static bool free(const FighterState& f);     // walking, standing or crouching
    static bool stunned(const FighterState& f);  // in a grounded stun that counts down
    void emit(const BattleEvent& event);
    InputReader reader(int side) const;

    const Roster& roster_;
    const FighterData* data_[2];
    std::vector<int> order_[2];  // each side's moves in the order they are tried
    BattleState state_{};
    std::array<BattleEvent, 16> events_{};
    size_t eventCount_ = 0;
    FighterData fallback_;       // stands in when the roster is empty
};

}  // namespace vp::fighting
