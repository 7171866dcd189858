// The frame-data rules, measured by playing them out: advantage on hit and block, damage
// scaling through a combo, the juggle limit, throws against guards.
#include <gtest/gtest.h>

#include "fighting_support.h"
#include "platform/fighting/hit_rules.h"

namespace {

using namespace fighting_test;

// The advantage means something only when connected is true; a miss leaves it at 0, which would
// otherwise read as an even exchange.
struct Contact {
    bool connected = false;
    int advantage = 0;  // frames side 0 is free before side 1 (negative: after)
};

// Side 0 uses `buttons` with `digit` held at `distance`; side 1 stands still or guards
// (`guardDigit` 4 standing, 1 crouching). Counts frames from the contact until each is free.
Contact measure(Battle& battle, int32_t distance, int digit, InputBits buttons, int guardDigit) {
    // Sets the fight up again at each call, so one battle can be measured first on hit and then on
    // block.
    startFightAt(battle, distance);
    Contact out;
    const InputBits guard = guardDigit ? keys(battle, 1, guardDigit) : 0;
    stepSides(battle, keys(battle, 0, digit, buttons), guard);
    for (int i = 0; i < 60 && !out.connected; ++i) {
        out.connected = hadEvent(battle, BattleEvent::Kind::Hit) || hadEvent(battle, BattleEvent::Kind::Block);
        // Looks at the events before stepping, so the frame of contact is not stepped past. The
        // direction stays held after the buttons are released.
        if (!out.connected) stepSides(battle, keys(battle, 0, digit), guard);
    }
    if (!out.connected) return out;
    int free[2] = {-1, -1};
    for (int frame = 1; frame < 200 && (free[0] < 0 || free[1] < 0); ++frame) {
        // Side 0 lets go of everything so that no new action delays its being free, while the
        // guard stays held.
        stepSides(battle, 0, guard);
        for (int side = 0; side < 2; ++side)
            if (free[side] < 0 && battle.actionable(side)) free[side] = frame;
    }
    // If side 0 is free on frame 12 and side 1 on frame 17, the advantage is 5. Both are counted
    // from the same contact, so a freeze shared by both sides cancels out.
    out.advantage = free[1] - free[0];
    return out;
}

TEST(FightingFrameData, AdvantageOnHitAndBlockIsStunLessTheRestOfTheMove) {
    struct Case {
        const char* fighter;
        const char* move;
        int digit;
        InputBits buttons;
    };
    const Case cases[] = {
        {"Drak", "stand_lp", 5, input::kLightPunch},   {"Drak", "stand_hp", 5, input::kHeavyPunch},
        {"Drak", "stand_lk", 5, input::kLightKick},    {"Drak", "stand_hk", 5, input::kHeavyKick},
        {"Drak", "crouch_lp", 2, input::kLightPunch},  {"Sela", "spin_kick", 5, input::kSpecial},
        {"Drak", "rush_punch", 5, input::kSpecial},    {"Tavik", "elbow_drive", 5, input::kSpecial},
    };
    const Roster& roster = shippedRoster();
    for (const Case& c : cases) {
        Battle battle(roster, roster.indexOf(c.fighter), roster.indexOf("Brann"));
        const MoveData& move = battle.fighter(0).moves[static_cast<size_t>(moveIndex(battle, 0, c.move))];
        const Contact hit = measure(battle, 600, c.digit, c.buttons, 0);
        ASSERT_TRUE(hit.connected) << c.move;
        EXPECT_EQ(hit.advantage, move.advantageOnHit()) << c.move << " on hit";
        // Standing guard stops mids; the crouching jab is a mid too.
        const Contact block = measure(battle, 600, c.digit, c.buttons, 4);
        ASSERT_TRUE(block.connected) << c.move;
        EXPECT_EQ(block.advantage, move.advantageOnBlock()) << c.move << " on block";
        // What is left of the move is the same on hit and on block, so it drops out of the
        // difference. This holds even if both advantages were off by the same amount.
        EXPECT_EQ(hit.advantage - block.advantage, move.hitStun - move.blockStun) << c.move;
    }
}

TEST(FightingFrameData, GuardHeightDecidesLowsAndOverheads) {
    struct Case {
        HitLevel level;
        bool crouching;
        bool stopped;
    };
    const Case cases[] = {{HitLevel::Mid, false, true},  {HitLevel::Mid, true, true},
                          {HitLevel::Low, false, false}, {HitLevel::Low, true, true},
                          {HitLevel::Overhead, false, true}, {HitLevel::Overhead, true, false}};
    for (const Case& c : cases) EXPECT_EQ(guardStops(c.level, c.crouching), c.stopped);

    // Played out: the crouching kick (a low) goes through a standing guard, not a crouching one.
    const Roster& roster = shippedRoster();
    // The two guards get a battle each, so the health lost in the first cannot show up in the
    // second.
    Battle battle(roster, 0, 0);
    measure(battle, 600, 2, input::kLightKick, 4);
    EXPECT_LT(battle.state().fighters[1].health, battle.fighter(1).health);
    Battle guarded(roster, 0, 0);
    measure(guarded, 600, 2, input::kLightKick, 1);
    EXPECT_EQ(guarded.state().fighters[1].health, guarded.fighter(1).health);
}

TEST(FightingFrameData, ComboDamageIsScaledFromTheConfiguredHit) {
    BattleRules rules;
    rules.scalingFromHit = 3;
    rules.scalingStep = 15;
    rules.scalingFloor = 30;
    struct Case {
        int hit;
        int32_t damage;
    };
    // From the third hit on, each one takes off another 15 percent: 100 - 15 is 85, and the sixth
    // is 100 - 4 * 15 = 40. The seventh would be 25, so the floor of 30 holds from there.
    const Case cases[] = {{1, 100}, {2, 100}, {3, 85}, {4, 70}, {6, 40}, {7, 30}, {12, 30}};
    for (const Case& c : cases) EXPECT_EQ(scaledDamage(100, c.hit, rules), c.damage) << "hit " << c.hit;
    // 30 percent of 1 would round down to 0, so the result is raised to 1. A move that does no
    // damage to begin with stays at 0.
    EXPECT_EQ(scaledDamage(1, 20, rules), 1);  // a hit always does something
    EXPECT_EQ(scaledDamage(0, 1, rules), 0);

    // Played: jab, jab, rush punch (a cancel) scales the third hit.
    const Roster& roster = shippedRoster();
    Battle battle(roster, roster.indexOf("Drak"), roster.indexOf("Brann"));
    startFightAt(battle, 560);
    const MoveData& jab = battle.fighter(0).moves[static_cast<size_t>(moveIndex(battle, 0, "stand_lp"))];
    const MoveData& rush = battle.fighter(0).moves[static_cast<size_t>(moveIndex(battle, 0, "rush_punch"))];
    // Checks before it steps, so a hit on the current frame is found at once. The battle has to be
    // stepped between two calls, or the second would find the first one's hit again.
    auto untilHit = [&] {
        for (int i = 0; i < 40 && !hadEvent(battle, BattleEvent::Kind::Hit); ++i) stepSides(battle, 0, 0);
        return hadEvent(battle, BattleEvent::Kind::Hit);
    };
    stepSides(battle, input::kLightPunch, 0);
    ASSERT_TRUE(untilHit());
    // Waits until side 0 is free, so the second jab is a move of its own and not a cancel of the
    // first.
    for (int i = 0; i < 40 && !battle.actionable(0); ++i) stepSides(battle, 0, 0);
    stepSides(battle, input::kLightPunch, 0);  // the jab links (+5 on hit)
    ASSERT_TRUE(untilHit());
    stepSides(battle, input::kSpecial, 0);  // pressed in the hit's freeze: buffered into a cancel
    ASSERT_TRUE(untilHit());
    const FighterState& defender = battle.state().fighters[1];
    EXPECT_EQ(defender.comboHits, 3);
    // The first two hits count in full and the third goes through scaledDamage with the shipped
    // rules.
    EXPECT_EQ(defender.comboDamage, jab.damage * 2 + scaledDamage(rush.damage, 3, roster.rules));
    EXPECT_EQ(defender.health, battle.fighter(1).health - defender.comboDamage);
}

TEST(FightingFrameData, AJuggleStopsAtTheLimit) {
    const Roster& roster = shippedRoster();
    Battle battle(roster, roster.indexOf("Drak"), roster.indexOf("Brann"));
    startFightAt(battle, 560);
    // Launch, then keep the defender in the air with jabs until the limit lets them fall through.
    BattleState s = battle.state();
    const int launcher = moveIndex(battle, 0, "crouch_hp");
    const int32_t limit = roster.rules.juggleLimit;
    int connected = 0;
    stepSides(battle, keys(battle, 0, 2, input::kHeavyPunch), 0);
    for (int i = 0; i < 30 && !hadEvent(battle, BattleEvent::Kind::Hit); ++i) stepSides(battle, keys(battle, 0, 2), 0);
    ASSERT_TRUE(hadEvent(battle, BattleEvent::Kind::Hit));
    // Makes sure that the hit came from crouch_hp, since the juggle count below starts with it.
    ASSERT_EQ(battle.state().fighters[0].move, launcher);
    ++connected;
    EXPECT_EQ(battle.state().fighters[1].juggle, 1);
    // Each further try: put side 0 back under the falling defender, free, and jab.
    int whiffs = 0;
    // Two more tries than the limit. With a limit of 4 that is 6 tries: the launcher has used one
    // hit, so 3 jabs connect and 3 must miss.
    const int attempts = limit + 2;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        s = battle.state();
        s.fighters[0].action = Action::Idle;
        s.fighters[0].move = -1;
        // Clears the freeze left by the last hit on both sides, so the jab starts at once. The
        // defender's juggle count is deliberately left as it is, because it is what the test
        // builds up.
        s.fighters[0].hitstop = s.fighters[1].hitstop = 0;
        s.fighters[0].x = s.fighters[1].x - 500;
        s.fighters[1].y = 800;
        s.fighters[1].vy = 30;
        battle.restore(s);
        // An empty frame replaces the events of the previous try, whose hit would otherwise be
        // counted twice, and makes the punch after it a new press.
        stepSides(battle, 0, 0);
        stepSides(battle, input::kLightPunch, 0);
        bool hit = false;
        for (int i = 0; i < 10 && !hit; ++i) {
            hit = hadEvent(battle, BattleEvent::Kind::Hit);
            if (!hit) stepSides(battle, 0, 0);
        }
        if (hit) ++connected;
        else ++whiffs;
    }
    EXPECT_EQ(connected, limit);  // the launcher and limit - 1 jabs
    EXPECT_EQ(whiffs, attempts - (limit - 1));
    EXPECT_EQ(battle.state().fighters[1].juggle, limit);
}

TEST(FightingFrameData, ThrowsBeatAGuardButNotBlockStunAndCanBeBroken) {
    const Roster& roster = shippedRoster();
    const InputBits throwKeys = input::kLightPunch | input::kLightKick;
    struct Case {
        const char* name;
        bool inBlockStun;
        bool tech;
        bool thrown;
    };
    const Case cases[] = {{"guarding", false, false, true},
                          {"in block-stun", true, false, false},
                          {"breaking it", false, true, false}};
    for (const Case& c : cases) {
        Battle battle(roster, roster.indexOf("Drak"), roster.indexOf("Sela"));
        startFightAt(battle, 560);
        if (c.inBlockStun) {
            BattleState s = battle.state();
            // Puts the defender straight into block-stun, for longer than the two frames on which
            // the throw is tried.
            s.fighters[1].action = Action::BlockStun;
            s.fighters[1].stun = 30;
            battle.restore(s);
        }
        const int32_t health = battle.state().fighters[1].health;
        bool thrown = false, broken = false;
        for (int frame = 0; frame < 60; ++frame) {
            InputBits defender = keys(battle, 1, 1);  // a crouching guard, standing still
            // The answer comes only once the throw has taken hold, so it breaks a running throw
            // and is not a throw of the defender's own.
            if (c.tech && battle.state().fighters[1].action == Action::Thrown) defender |= throwKeys;
            stepSides(battle, frame < 2 ? throwKeys : 0, defender);
            // Events last for a single step, so they are gathered over the whole run.
            thrown = thrown || hadEvent(battle, BattleEvent::Kind::Throw);
            broken = broken || hadEvent(battle, BattleEvent::Kind::ThrowTech);
        }
        EXPECT_EQ(thrown, c.thrown) << c.name;
        EXPECT_EQ(broken, c.tech) << c.name;
        // Of the three cases, only the completed throw may cost health; a broken one must cost
        // none.
        EXPECT_EQ(battle.state().fighters[1].health < health, c.thrown) << c.name;
    }
}

}  // namespace
