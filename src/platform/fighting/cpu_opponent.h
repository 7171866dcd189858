// The computer's side of a battle: reads the battle as a player sees it and answers with the
// controls of one frame, more quickly and more wisely the higher its level (0..9, the ladder's
// stage). Its state is plain data beside the battle's, so a replay of its inputs needs no CPU.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/fighting/battle.h"

namespace vp::fighting {

// What the CPU is doing: a short script of facing-relative controls and when it next decides.
struct CpuState {
    uint32_t random = 1;             // xorshift state
    int32_t wait = 0;                // frames before the next decision
    int32_t scriptLength = 0, scriptPosition = 0;
    int32_t script[12] = {};         // per frame: keypad digit * 1024 + buttons
};
static_assert(std::is_trivially_copyable_v<CpuState>);

class CpuOpponent {
public:
    // A CPU playing side `side` (0 or 1) at `level` (clamped into 0..9), seeded with `seed`.
    CpuOpponent(int side, int level, uint32_t seed = 1);

    // The controls for the battle's next frame.
    InputBits think(const Battle& battle);
    // Its level, 0..9.
    int level() const { return level_; }
    // Percent chance that it guards an attack it sees coming.
    int guardChance() const;
    // Frames between its decisions.
    int reactionFrames() const;
    // Its state, to save and restore with the battle's.
    const CpuState& state() const { return state_; }
    void restore(const CpuState& saved) { state_ = saved; }

private:
    uint32_t roll(uint32_t below);
    void decide(const Battle& battle);
    void play(int digit, InputBits buttons, int frames);
    void playMove(const MoveData& move);

    int side_;
    int level_;
    CpuState state_{};
};

}  // namespace vp::fighting
