/*
 * Turns a look at the battle into a script of up to twelve frames of controls, then hands that
 * script out one frame per call. think() drives it: it counts down the wait, calls decide() when a
 * new choice is due, and converts the next script step to screen directions. decide() ranks its
 * choices and writes the script through play() or playMove(). Randomness comes from roll(), whose
 * state sits in state_ with the script, so restoring state_ resumes the same sequence.
 */
#include "platform/fighting/cpu_opponent.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vp::fighting {

CpuOpponent::CpuOpponent(int side, int level, uint32_t seed) : side_(side & 1), level_(std::clamp(level, 0, 9)) {
    // Xorshift maps zero to zero forever, so a zero seed is replaced.
    state_.random = seed == 0 ? 0x9E3779B9u : seed;
}

int CpuOpponent::guardChance() const { return 8 + 10 * level_; }
// Runs from 30 frames at level 0 down to 6 at level 8; level 9 would give 3 and is held at 4.
int CpuOpponent::reactionFrames() const { return std::max(4, 30 - 3 * level_); }

uint32_t CpuOpponent::roll(uint32_t below) {
    uint32_t x = state_.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_.random = x;
    return below == 0 ? 0 : x % below;
}

// Buttons stay below 1024, so a step splits cleanly: forward (6) with light punch (16) is 6160,
// and 6160 / 1024 = 6, 6160 % 1024 = 16. Steps past the twelfth are dropped.
void CpuOpponent::play(int digit, InputBits buttons, int frames) {
    for (int i = 0; i < frames && state_.scriptLength < 12; ++i)
        state_.script[state_.scriptLength++] = digit * 1024 + buttons;
}

void CpuOpponent::playMove(const MoveData& move) {
    // The motion a frame a digit, then the button (with the held direction, if any).
    for (char c : move.motion) play(c - '0', 0, 1);
    int digit = move.direction != 0 ? move.direction : move.motion.empty() ? 5 : move.motion.back() - '0';
    if (move.kind == MoveKind::Normal && move.stance == Stance::Crouch) digit = 2;
    InputBits button = move.button;
    // Keeps the lowest set bit: light or heavy punch (0x30) becomes light punch (0x10).
    if (!move.chord) button &= static_cast<InputBits>(-static_cast<int>(button) & button);  // one of them
    play(digit, button, 2);
}

void CpuOpponent::decide(const Battle& battle) {
    const BattleState& s = battle.state();
    const FighterState& me = s.fighters[side_];
    const FighterState& foe = s.fighters[1 - side_];
    const FighterData& data = battle.fighter(side_);
    state_.scriptLength = state_.scriptPosition = 0;
    state_.wait = reactionFrames() + static_cast<int32_t>(roll(6));
    const int32_t distance = std::abs(foe.x - me.x);
    const MoveData* threat = battle.currentMove(1 - side_);
    const bool foeAttacking = threat && threat->kind != MoveKind::Throw &&
                              (foe.action == Action::Attack || foe.action == Action::Air) &&
                              foe.actionFrame <= threat->startup + threat->active && distance < 2600;
    // Moves it may pick now, grounded.
    std::vector<const MoveData*> options;
    for (const MoveData& m : data.moves) {
        if (m.stance == Stance::Air || m.meterCost > me.meter) continue;
        if (m.kind == MoveKind::Throw && distance > 900) continue;
        if (m.kind == MoveKind::Super && level_ < 3) continue;
        options.push_back(&m);
    }
    // A connected cancellable move: the stronger CPUs follow with a special.
    const MoveData* own = battle.currentMove(side_);
    // Follow-ups and guarding come before the actionable() test, so they can be chosen even when
    // it would refuse a fresh move.
    if (own && own->cancellable && me.moveConnected && static_cast<int>(roll(100)) < level_ * 9) {
        for (const MoveData* m : options)
            if (m->kind == MoveKind::Special) return playMove(*m);
    }
    if (foeAttacking && static_cast<int>(roll(100)) < guardChance()) {
        state_.wait = threat->startup + threat->active + threat->blockStun;
        return play(threat->level == HitLevel::Low ? 1 : 4, 0, 12);
    }
    if (!battle.actionable(side_)) return;
    const int32_t reach = data.halfWidth + battle.fighter(1 - side_).halfWidth + 700;
    if (distance > reach) {
        if (level_ >= 4 && roll(100) < 12) return play(9, 0, 2);
        state_.wait = std::max(6, state_.wait / 2);
        return play(6, 0, 12);
    }
    const int aggression = 25 + 7 * level_;
    if (static_cast<int>(roll(100)) < aggression && !options.empty()) {
        return playMove(*options[roll(static_cast<uint32_t>(options.size()))]);
    }
    if (roll(100) < 30) return play(4, 0, 8);
}

InputBits CpuOpponent::think(const Battle& battle) {
    const BattleState& s = battle.state();
    if (s.phase != Phase::Fight) {
        state_.scriptLength = state_.scriptPosition = 0;
        return 0;
    }
    // A finished script with a long wait left also decides again: after a guard with wait 40 at
    // level 9, the twelve steps end with 28 left, above 4.
    if (--state_.wait <= 0 || (state_.scriptPosition >= state_.scriptLength && state_.wait > reactionFrames()))
        decide(battle);
    if (state_.scriptPosition >= state_.scriptLength) return 0;
    const int32_t step = state_.script[state_.scriptPosition++];
    // Facing is read as each step plays, so a script still points the right way after the fighters
    // swap sides.
    const int facing = s.fighters[side_].facing;
    return static_cast<InputBits>(bitsOfKeypad(step / 1024, facing) | (step % 1024));
}

}  // namespace vp::fighting
