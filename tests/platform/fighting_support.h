// The shipped roster and small helpers for driving a battle frame by frame in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fighting/battle.h"
#include "platform/fighting/fighter_data.h"

namespace fighting_test {

using namespace vp::fighting;

inline const Roster& shippedRoster() {
    static const Roster roster = [] {
        Roster r;
        EXPECT_TRUE(loadRosterFile(std::string(VORTHANE_CONTENT_DIR) + "/packs/assets/fighting/roster.json", r));
        return r;
    }();
    return roster;
}

// Steps through the intro, then stands the two fighters `distance` apart in mid-stage.
inline void startFightAt(Battle& battle, int32_t distance) {
    while (battle.state().phase == Phase::Intro) battle.step(0, 0);
    BattleState s = battle.state();
    s.fighters[0].x = -distance / 2;
    s.fighters[1].x = distance - distance / 2;
    battle.restore(s);
}

// The screen bits for a keypad digit of the side's current facing, plus buttons.
inline InputBits keys(const Battle& battle, int side, int digit, InputBits buttons = 0) {
    return static_cast<InputBits>(bitsOfKeypad(digit, battle.state().fighters[side].facing) | buttons);
}

// Steps with side 0 giving `first` and side 1 `second`.
inline void stepSides(Battle& battle, InputBits first, InputBits second, int frames = 1) {
    for (int i = 0; i < frames; ++i) battle.step(first, second);
}

// Whether the last step had an event of `kind`.
inline bool hadEvent(const Battle& battle, BattleEvent::Kind kind) {
    for (const BattleEvent& e : battle.events())
        if (e.kind == kind) return true;
    return false;
}

// The index of the move named `name` of side `side`'s fighter (the first of that name).
inline int moveIndex(const Battle& battle, int side, const std::string& name) {
    const auto& moves = battle.fighter(side).moves;
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no move " << name;
    return -1;
}

}  // namespace fighting_test
