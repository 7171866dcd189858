// Reading controls into moves, rounds and the match, and the battle being the same every time
// it is played from the same inputs (save / restore, replays, the CPU's play).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fighting_support.h"
#include "platform/fighting/cpu_opponent.h"
#include "platform/fighting/replay.h"

namespace {

using namespace fighting_test;

// The move side 0 starts from `sequence` (keypad digit, buttons per frame), or "" for none.
std::string moveFrom(const char* fighter, std::initializer_list<std::pair<int, InputBits>> sequence, int meter = 0) {
    // Plays the sequence one frame at a time and returns at the first move that starts, so later
    // entries are not played. The meter is set by copying the state, editing the copy and
    // restoring it, which the tests below also do to set up a situation.
    const Roster& roster = shippedRoster();
    Battle battle(roster, roster.indexOf(fighter), roster.indexOf("Brann"));
    startFightAt(battle, 2500);
    BattleState s = battle.state();
    s.fighters[0].meter = meter;
    battle.restore(s);
    for (auto [digit, buttons] : sequence) {
        // The digit is turned into input bits through the battle, because forward and back depend
        // on which way side 0 faces.
        stepSides(battle, keys(battle, 0, digit, buttons), 0);
        if (const MoveData* m = battle.currentMove(0)) return m->name;
    }
    return "";
}

// Several rows come in pairs around a limit. Six frames from the first down to the punch still
// make a rush_punch, while sixteen give a plain stand_lp. The same double motion gives rush_punch
// with an empty meter and prison_break with 1000. Sela's back and special falls to spin_kick, the
// move she also has without a direction.
TEST(FightingInput, MotionsOneButtonSpecialsAndTheBufferPickTheMove) {
    const InputBits lp = input::kLightPunch, hp = input::kHeavyPunch, lk = input::kLightKick;
    struct Case {
        const char* name;
        const char* fighter;
        std::initializer_list<std::pair<int, InputBits>> sequence;
        int meter;
        const char* expected;
    };
    const Case cases[] = {
        {"quarter circle forward", "Drak", {{2, 0}, {3, 0}, {6, lp}}, 0, "rush_punch"},
        {"dragon punch beats the fireball it ends in", "Drak", {{6, 0}, {2, 0}, {3, lp}}, 0, "rising_fist"},
        {"motion with gaps inside the window", "Drak", {{2, 0}, {2, 0}, {5, 0}, {3, 0}, {3, 0}, {6, 0}, {6, hp}}, 0, "rush_punch"},
        {"motion too slow is a plain punch", "Drak", {{2, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0},
                                                     {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {3, 0},
                                                     {6, lp}}, 0, "stand_lp"},
        {"down and button is the crouching normal", "Drak", {{2, lk}}, 0, "crouch_lk"},
        {"one-button special", "Drak", {{5, input::kSpecial}}, 0, "rush_punch"},
        {"one-button special with down", "Drak", {{2, input::kSpecial}}, 0, "rising_fist"},
        {"one-button special, no move for the direction", "Sela", {{4, input::kSpecial}}, 0, "spin_kick"},
        {"super needs the meter", "Drak", {{2, 0}, {3, 0}, {6, 0}, {2, 0}, {3, 0}, {6, lp}}, 0, "rush_punch"},
        {"super with a full meter", "Drak", {{2, 0}, {3, 0}, {6, 0}, {2, 0}, {3, 0}, {6, lp}}, 1000, "prison_break"},
        {"one-button super", "Mora", {{5, input::kSuper}}, 1000, "riot"},
        {"the longer motion wins over the one it ends in", "Brann", {{6, 0}, {3, 0}, {2, 0}, {1, 0}, {4, hp}}, 0, "iron_grip"},
        {"throw on both light buttons", "Drak", {{5, lp | lk}}, 0, "throw"},
    };
    for (const Case& c : cases) EXPECT_EQ(moveFrom(c.fighter, c.sequence, c.meter), c.expected) << c.name;
}

TEST(FightingInput, APressJustBeforeRecoveryEndsStartsTheNextMoveOnlyWithinTheBuffer) {
    const Roster& roster = shippedRoster();
    // One frame early and one frame less than the buffer must both work; two frames more than the
    // buffer must not.
    for (int early : {1, roster.rules.bufferFrames - 1, roster.rules.bufferFrames + 2}) {
        Battle battle(roster, 0, 0);
        startFightAt(battle, 3000);  // out of reach: nothing connects
        stepSides(battle, input::kHeavyPunch, 0);
        const int total = battle.currentMove(0)->totalFrames();
        // The punch itself took one step, so this brings the count to total - early. With a total
        // of 30 and early 1, 29 frames have passed and the kick is pressed on the 30th.
        for (int f = 1; f < total - early; ++f) stepSides(battle, 0, 0);
        stepSides(battle, input::kLightKick, 0);  // pressed `early` frames before the end
        // Held on, the press is not repeated; the first free frame decides.
        for (int f = 0; f <= early; ++f) {
            const MoveData* now = battle.currentMove(0);
            // Still being in stand_hp means the first move has not ended. Any other move ends the
            // wait, and the checks below decide whether it is the kick.
            if (now && now->name != "stand_hp") break;
            stepSides(battle, input::kLightKick, 0);
        }
        const MoveData* next = battle.currentMove(0);
        const bool buffered = next && next->name == "stand_lk";
        EXPECT_EQ(buffered, early < roster.rules.bufferFrames) << early << " frames early";
    }
}

TEST(FightingInput, DoubleTapDashesAndFightersTurnToFaceEachOtherAfterACrossUp) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, 0, 0);
    startFightAt(battle, 2000);
    stepSides(battle, keys(battle, 0, 6), 0);
    // The empty frame lets go of forward. Without it the two taps would be one long hold and no
    // dash would start.
    stepSides(battle, 0, 0);
    stepSides(battle, keys(battle, 0, 6), 0);
    EXPECT_EQ(battle.state().fighters[0].action, Action::Dash);
    // Put side 0 behind side 1 on the ground: both turn.
    BattleState s = battle.state();
    // A fresh FighterState drops the dash along with whatever else was running, so health has to
    // be filled in again from the fighter's data.
    s.fighters[0] = FighterState{};
    s.fighters[0].health = battle.fighter(0).health;
    s.fighters[0].x = 1500;
    battle.restore(s);
    stepSides(battle, 0, 0);
    // Facing is 1 toward rising x and -1 toward falling x. Side 0 now stands at the higher x and
    // has to look back.
    EXPECT_EQ(battle.state().fighters[0].facing, -1);
    EXPECT_EQ(battle.state().fighters[1].facing, 1);
}

TEST(FightingInput, AttacksLandingOnTheSameFrameTrade) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, 0, 0);
    startFightAt(battle, 600);
    int hits = 0;
    stepSides(battle, input::kLightPunch, input::kLightPunch);
    for (int i = 0; i < 10 && hits == 0; ++i) {
        // events() is read after each step and the loop stops at the first frame with a hit. A
        // total of 2 therefore means that both landed on the same frame; one hit a frame later
        // would leave it at 1.
        for (const BattleEvent& e : battle.events()) hits += e.kind == BattleEvent::Kind::Hit;
        if (hits == 0) stepSides(battle, 0, 0);
    }
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(battle.state().fighters[0].health, battle.state().fighters[1].health);
    EXPECT_LT(battle.state().fighters[0].health, battle.fighter(0).health);
}

TEST(FightingInput, AnyControlsKeepEveryPairOfFightersOnTheStageWithinTheirHealth) {
    const Roster& roster = shippedRoster();
    uint32_t seed = 12345;
    auto next = [&] {
        // A linear congruential generator, with unsigned overflow doing the modulo. The low bits
        // of such a generator repeat quickly, so ten bits are taken from bit 12 up. The seed runs
        // on from pair to pair, giving each pair different controls.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<InputBits>((seed >> 12) & 0x3FF);
    };
    const int count = static_cast<int>(roster.fighters.size());
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) {
            Battle battle(roster, a, b);
            for (int f = 0; f < 3000; ++f) {
                battle.step(next(), next());
                for (int side = 0; side < 2; ++side) {
                    const FighterState& s = battle.state().fighters[side];
                    // Checked after every frame, so a failure stops at the first bad state and not
                    // at whatever it grows into. The stage is centred on x 0 and the floor is y 0.
                    ASSERT_GE(s.health, 0);
                    ASSERT_LE(s.health, battle.fighter(side).health);
                    ASSERT_LE(std::abs(s.x), roster.rules.stageHalfWidth);
                    ASSERT_GE(s.y, 0);
                    ASSERT_TRUE(s.meter >= 0 && s.meter <= roster.rules.meterMax);
                }
            }
        }
}

TEST(FightingRounds, KnockOutsWinRoundsAndTwoRoundsWinTheMatch) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, 0, 1);
    for (int round = 1; round <= 2; ++round) {
        // The same battle goes on into the second round, so the round number and the rounds won
        // must carry over while the fighters are placed afresh.
        startFightAt(battle, 560);
        EXPECT_EQ(battle.state().round, round);
        BattleState s = battle.state();
        // Leaves so little health that a single heavy punch ends the round.
        s.fighters[1].health = 10;
        battle.restore(s);
        stepSides(battle, input::kHeavyPunch, 0);
        for (int i = 0; i < 30 && battle.state().phase == Phase::Fight; ++i) stepSides(battle, 0, 0);
        ASSERT_EQ(battle.state().phase, Phase::RoundOver);
        EXPECT_EQ(battle.state().roundOutcome, Outcome::Player1);
        EXPECT_EQ(battle.state().fighters[0].roundsWon, round);
        // Ends as soon as the phase changes, so no frame of the next phase is used up. After the
        // second round that phase is MatchOver.
        for (int i = 0; i < roster.rules.roundOverFrames + 1 && battle.state().phase == Phase::RoundOver; ++i)
            stepSides(battle, 0, 0);
    }
    EXPECT_EQ(battle.state().phase, Phase::MatchOver);
    EXPECT_EQ(battle.state().matchOutcome, Outcome::Player1);
}

TEST(FightingRounds, TheTimerEndsARoundForTheHealthierAndAnEvenOneIsADraw) {
    const Roster& roster = shippedRoster();
    struct Case {
        int32_t loss0, loss1;
        Outcome outcome;
    };
    // Drak 1000 health against Brann 1150: the share left decides, not the points.
    for (const Case& c : {Case{100, 100, Outcome::Player2}, Case{100, 115, Outcome::Draw}, Case{0, 200, Outcome::Player1}}) {
        Battle battle(roster, roster.indexOf("Drak"), roster.indexOf("Brann"));
        startFightAt(battle, 2000);
        BattleState s = battle.state();
        s.fighters[0].health -= c.loss0;
        s.fighters[1].health -= c.loss1;
        battle.restore(s);
        const int32_t frames = battle.state().timer;
        EXPECT_EQ(frames, roster.rules.roundSeconds * 60);
        // Stops one frame short to show that the round lasts for its full timer; the single step
        // after it must end it.
        stepSides(battle, 0, 0, frames - 1);
        EXPECT_EQ(battle.state().phase, Phase::Fight);
        stepSides(battle, 0, 0);
        EXPECT_EQ(battle.state().phase, Phase::RoundOver);
        EXPECT_EQ(battle.state().roundOutcome, c.outcome);
    }
}

// A whole CPU-against-CPU match, recorded.
Replay playCpuMatch(const Roster& roster, int first, int second, int level0, int level1, uint32_t seed,
                    Battle& battle, int maxFrames = 60 * 60 * 8) {
    // The second seed is derived from the first but differs (11 gives 80), so two CPUs of equal
    // level do not draw the same random numbers.
    CpuOpponent cpu0(0, level0, seed), cpu1(1, level1, seed * 7 + 3);
    Replay replay;
    replay.fighters[0] = roster.fighters[static_cast<size_t>(first)].name;
    replay.fighters[1] = roster.fighters[static_cast<size_t>(second)].name;
    for (int f = 0; f < maxFrames && battle.state().phase != Phase::MatchOver; ++f) {
        // Both choose from the same state before it advances, so neither sees what the other does
        // on this frame.
        const InputBits a = cpu0.think(battle), b = cpu1.think(battle);
        replay.record(a, b);
        battle.step(a, b);
    }
    // Taken from the last state reached, including when maxFrames ends the match early.
    replay.endHash = stateHash(battle.state());
    return replay;
}

TEST(FightingReplay, InputsReplayToTheIdenticalStateThroughAFileAndFromARestoredState) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, 0, 3);
    const Replay replay = playCpuMatch(roster, 0, 3, 6, 6, 11, battle);
    ASSERT_EQ(battle.state().phase, Phase::MatchOver) << "the CPUs finish a match";
    EXPECT_TRUE(replay.playsTrue(roster));

    const auto path = std::filesystem::temp_directory_path() / "vorthane_fighting_replay.json";
    ASSERT_TRUE(replay.save(path.string()));
    Replay loaded;
    ASSERT_TRUE(Replay::load(path.string(), loaded));
    EXPECT_EQ(loaded.frames, replay.frames);
    EXPECT_TRUE(loaded.playsTrue(roster));

    // Rollback: from a state saved half-way, the rest of the inputs give the same end.
    Battle again(roster, 0, 3);
    const size_t half = replay.frames.size() / 2;
    // A recorded frame holds side 0 in the low 16 bits and side 1 in the high 16, so 0x03000030 is
    // 0x0030 for side 0 and 0x0300 for side 1.
    for (size_t f = 0; f < half; ++f) again.step(replay.frames[f] & 0xFFFF, replay.frames[f] >> 16);
    const BattleState saved = again.state();
    for (size_t f = half; f < half + 100 && f < replay.frames.size(); ++f) again.step(0x0030, 0x0300);  // a wrong guess
    // Up to 100 frames of wrong input have to vanish completely. Anything the battle kept outside
    // BattleState, such as input history, would make the end differ.
    ASSERT_TRUE(again.restore(saved));
    for (size_t f = half; f < replay.frames.size(); ++f) again.step(replay.frames[f] & 0xFFFF, replay.frames[f] >> 16);
    EXPECT_TRUE(sameState(again.state(), battle.state()));

    // A replay of other fighters, or a broken file, is refused.
    Battle other(roster, 1, 2);
    // The replay was recorded with fighters 0 and 3, while this battle has 1 and 2.
    EXPECT_FALSE(replay.playInto(other, roster));
    {
        // The zz in the frames is not hexadecimal. The unnamed stream closes at the end of the
        // statement, so the text is on disk before load reads it.
        std::ofstream(path) << R"({"version":1,"fighters":["Drak","Vesk"],"frames":"0000zz00","hash":"0000000000000000"})";
    }
    EXPECT_FALSE(Replay::load(path.string(), loaded));
    std::filesystem::remove(path);
}

TEST(FightingCpu, HigherLevelsGuardMoreAndBeatTheLowest) {
    EXPECT_LT(CpuOpponent(1, 0).guardChance(), CpuOpponent(1, 9).guardChance());
    EXPECT_GT(CpuOpponent(1, 0).reactionFrames(), CpuOpponent(1, 9).reactionFrames());
    const Roster& roster = shippedRoster();
    int strongWins = 0;
    const int matches = 6;
    for (int m = 0; m < matches; ++m) {
        Battle battle(roster, m % 6, (m + 1) % 6);
        // Level 0 plays side 0 and level 9 side 1, which is why a win for the stronger one is
        // Player2. The pairs go round the roster, the last being 5 against 0.
        playCpuMatch(roster, m % 6, (m + 1) % 6, 0, 9, static_cast<uint32_t>(m + 1), battle);
        if (battle.state().matchOutcome == Outcome::Player2) ++strongWins;
    }
    // One match of the six may be lost or left undecided.
    EXPECT_GE(strongWins, matches - 1);
}

TEST(FightingCpu, TheLowestLevelLosesToAPlayerWhoWalksInAndMixesAttacks) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, 0, 1);
    CpuOpponent cpu(1, 0, 5);
    const InputBits pattern[] = {input::kHeavyPunch, input::kLightKick, input::kLightPunch, input::kHeavyKick};
    for (int f = 0; f < 60 * 60 * 6 && battle.state().phase != Phase::MatchOver; ++f) {
        const FighterState& me = battle.state().fighters[0];
        const FighterState& foe = battle.state().fighters[1];
        InputBits mine = std::abs(foe.x - me.x) > 800 ? keys(battle, 0, 6) : 0;
        // Buttons are pressed on one frame in twelve and released in between, so each counts as a
        // new press. Frame 0 gives the heavy punch, 12 the light kick, and 48 starts the pattern
        // again; a turn that falls while walking in is skipped.
        if (mine == 0 && f % 12 == 0) mine = pattern[(f / 12) % 4];
        battle.step(mine, cpu.think(battle));
    }
    EXPECT_EQ(battle.state().matchOutcome, Outcome::Player1);
}

}  // namespace
