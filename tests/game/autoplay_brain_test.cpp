// The autoplay player's decisions, one view at a time.
#include <gtest/gtest.h>

#include "brawl/autoplay/autoplay_brain.h"

namespace vorthane {
namespace {

// Fields left unset keep AutoplayView's own defaults, so a test names just what matters to it.
// Depth goes into the y of the 2D position, along into x.
AutoplayView at(float along, float depth, int facing = 1) {
    AutoplayView v;
    v.time = 10;
    v.at = vp::Vec2(along, depth);
    v.facing = facing;
    return v;
}

AutoplayFoe foe(float along, float depth, bool windingUp = false) { return {vp::Vec2(along, depth), windingUp}; }

// The rows below fill these fields by position, so a new field or a changed order means touching
// each row. The last four are what decide() must answer.
struct Case {
    const char* name;
    AutoplayView view;
    const char* why;
    vp::Vec2 move;
    AutoplayAction press;
    bool defend;
};

TEST(AutoplayBrain, OneViewDecides) {
    // Takes the view by value, so `change` edits a copy and a row can be built inside one
    // expression.
    auto with = [](AutoplayView v, auto&& change) { change(v); return v; };
    // The distances bracket the brain's limits without naming them. A foe 1 along is struck at
    // depth 0.1 but lined up with at depth 0.8; a foe winding up raises the guard at 1.5 but not
    // at 4. A move is a sign per axis, not a distance: a foe at (5, 0.5) gives {1, 1}. Several
    // rows also settle precedence: the dead row has a foe winding up within guard range, and the
    // pickup row has a foe at 3 that would otherwise be approached.
    const Case cases[] = {
        {"nothing on the stage: walk on", at(0, 0), "walk on", {1, 0}, AutoplayAction::None, false},
        {"dead: nothing", with(at(0, 0), [](auto& v) { v.dead = true; v.foes = {foe(1, 0, true)}; }), "dead", {0, 0},
         AutoplayAction::None, false},
        {"a foe ahead: walk to its near side", with(at(0, 0), [](auto& v) { v.foes = {foe(5, 0.5f)}; }), "approach", {1, 1},
         AutoplayAction::None, false},
        {"a foe behind: walk back to it", with(at(0, 0), [](auto& v) { v.foes = {foe(-5, 0)}; }), "approach", {-1, 0},
         AutoplayAction::None, false},
        {"in reach, facing it: the combo's first punch", with(at(0, 0), [](auto& v) { v.foes = {foe(1, 0.1f)}; }), "attack",
         {0, 0}, AutoplayAction::Punch, false},
        {"in reach, facing away: turn first", with(at(0, 0, -1), [](auto& v) { v.foes = {foe(1, 0)}; }), "turn", {1, 0},
         AutoplayAction::None, false},
        {"too deep to reach: line up in depth", with(at(0, 0), [](auto& v) { v.foes = {foe(1, -0.8f)}; }), "approach", {0, -1},
         AutoplayAction::None, false},
        {"a foe winds up close by: guard", with(at(0, 0), [](auto& v) { v.foes = {foe(1.5f, 0.2f, true)}; }), "defend", {0, 0},
         AutoplayAction::None, true},
        {"a foe winds up far away: no guard", with(at(0, 0), [](auto& v) { v.foes = {foe(4, 0, true)}; }), "approach", {1, 0},
         AutoplayAction::None, false},
        {"a pickup in reach: punch picks it up", with(at(0, 0), [](auto& v) { v.itemInRange = true; v.foes = {foe(3, 0)}; }),
         "pickup", {0, 0}, AutoplayAction::Punch, false},
        {"a weapon nearer than the foe: fetch it", with(at(0, 0), [](auto& v) { v.weapons = {vp::Vec2(-2, 0)}; v.foes = {foe(4, 0)}; }),
         "weapon", {-1, 0}, AutoplayAction::None, false},
        {"a weapon beyond the foe: the foe first", with(at(0, 0), [](auto& v) { v.weapons = {vp::Vec2(4, 0)}; v.foes = {foe(2, 0)}; }),
         "approach", {1, 0}, AutoplayAction::None, false},
        {"a weapon too far off: walk on", with(at(0, 0), [](auto& v) { v.weapons = {vp::Vec2(-9, 0)}; }), "walk on", {1, 0},
         AutoplayAction::None, false},
        {"a prop ahead: break it", with(at(0, 0), [](auto& v) { v.breakables = {vp::Vec2(1.2f, 0)}; }), "attack", {0, 0},
         AutoplayAction::Punch, false},
        {"a prop behind: leave it, walk on", with(at(0, 0), [](auto& v) { v.breakables = {vp::Vec2(-3, 0)}; }), "walk on",
         {1, 0}, AutoplayAction::None, false},
        {"hurt, a medkit near by: walk onto it", with(at(0, 0), [](auto& v) { v.health = 0.4f; v.medkits = {vp::Vec2(-3, 0.5f)}; v.foes = {foe(2, 0)}; }),
         "heal", {-1, 1}, AutoplayAction::None, false},
        {"hale, a medkit near by: fight on", with(at(0, 0), [](auto& v) { v.health = 0.9f; v.medkits = {vp::Vec2(-3, 0)}; v.foes = {foe(2, 0)}; }),
         "approach", {1, 0}, AutoplayAction::None, false},
        {"hurt, the medkit too far: fight on", with(at(0, 0), [](auto& v) { v.health = 0.2f; v.medkits = {vp::Vec2(-12, 0)}; v.foes = {foe(2, 0)}; }),
         "approach", {1, 0}, AutoplayAction::None, false},
        {"the nearer of two foes", with(at(0, 0), [](auto& v) { v.foes = {foe(6, 0), foe(-3, 0)}; }), "approach", {-1, 0},
         AutoplayAction::None, false},
    };
    for (const Case& c : cases) {
        // A new brain for each row, because it remembers earlier views: combo, guard and blocked
        // walk all carry over from one decide() to the next, as the tests below rely on.
        AutoplayBrain brain;
        const AutoplayIntent i = brain.decide(c.view);
        EXPECT_EQ(i.why, c.why) << c.name;
        EXPECT_EQ(i.move, c.move) << c.name;
        EXPECT_EQ(i.press, c.press) << c.name;
        EXPECT_EQ(i.defend, c.defend) << c.name;
    }
}

// Punch, punch, punch, kick at the combo's pace, and again from the first blow after a pause.
TEST(AutoplayBrain, StrikesInCombos) {
    AutoplayBrain brain;
    AutoplayView v = at(0, 0);
    v.foes = {foe(1, 0)};
    std::vector<AutoplayAction> presses;
    // Feeds 60 views a second but keeps just the answers with a press, so the list shows the order
    // of the blows and not their spacing.
    for (float t = 0; t < 1.2f; t += 1.0f / 60) {
        v.time = t;
        if (AutoplayAction a = brain.decide(v).press; a != AutoplayAction::None) presses.push_back(a);
    }
    const std::vector<AutoplayAction> want = {AutoplayAction::Punch, AutoplayAction::Punch, AutoplayAction::Punch,
                                              AutoplayAction::Kick,  AutoplayAction::Punch};
    // Has to be fatal: the next line steps five entries in from begin(), which would run past the
    // end of a shorter list. More than five presses are fine.
    ASSERT_GE(presses.size(), want.size());
    EXPECT_EQ(std::vector<AutoplayAction>(presses.begin(), presses.begin() + 5), want);
    // The last view of the loop was just under 1.2 s, so nearly 4 s have passed. The presses at 5,
    // 5.2 and 5.4 are then the three punches and 5.8 is the kick. Had the combo carried on from a
    // fifth press, the kick would have fallen at 5.4 and 5.8 would be a punch. The 0.4 s before
    // the last view is still too short to count as a pause.
    v.time = 5;  // a pause
    brain.decide(v);
    v.time = 5.2f;
    brain.decide(v);
    v.time = 5.4f;
    brain.decide(v);
    v.time = 5.8f;
    EXPECT_EQ(brain.decide(v).press, AutoplayAction::Kick) << "the combo goes on from the first blow after the pause";
}

// The guard holds for defendHold, then threats are let be for counterTime while it strikes back.
TEST(AutoplayBrain, GuardsThenCounters) {
    AutoplayBrain brain;
    AutoplayView v = at(0, 0);
    // The foe winds up throughout, so the guard can drop only because its time has run out, not
    // because the threat has gone.
    v.foes = {foe(1, 0, true)};
    v.time = 0;
    EXPECT_TRUE(brain.decide(v).defend);
    // Checked 0.05 s to either side of the limit, so the result does not hang on how an exact tie
    // is rounded.
    v.time = brain.tuning.defendHold - 0.05f;
    EXPECT_TRUE(brain.decide(v).defend);
    v.time = brain.tuning.defendHold + 0.05f;
    AutoplayIntent i = brain.decide(v);
    EXPECT_FALSE(i.defend);
    EXPECT_EQ(i.why, "attack");
    // This is counterTime after the view that struck back, with the same threat still there.
    v.time = brain.tuning.defendHold + brain.tuning.counterTime + 0.05f;
    EXPECT_TRUE(brain.decide(v).defend) << "a threat after the counter raises the guard again";
}

// Walking on into something that does not move: after a second it steps round, one side and then
// the other; moving again, it keeps that step a while and then walks straight on.
TEST(AutoplayBrain, StepsRoundWhatStopsItsWalk) {
    AutoplayBrain brain;
    AutoplayView v = at(0, 0);
    std::vector<float> depths;
    // The position never changes here, though each answer asks for a step forward: that is what
    // being stopped looks like to the brain. At 60 views a second, index 30 is 0.5 s, 90 is 1.5 s
    // and 150 is 2.5 s.
    for (float t = 0; t < 3.2f; t += 1.0f / 60) {
        v.time = t;
        const AutoplayIntent i = brain.decide(v);
        // The step round is added to the walk and does not replace it, so the forward part stays 1
        // throughout.
        EXPECT_EQ(i.move.x, 1);
        depths.push_back(i.move.y);
    }
    EXPECT_EQ(depths[30], 0) << "half a second in it still pushes straight";
    EXPECT_EQ(depths[90], 1) << "one side";
    EXPECT_EQ(depths[150], -1) << "then the other";
    v.at.x = 0.5f;
    v.time = 3.3f;
    brain.decide(v);
    v.at.x = 0.6f;
    v.time = 3.32f;
    // Compared with the last side taken in the loop, whichever that was, since what counts is that
    // the step is kept.
    EXPECT_EQ(brain.decide(v).move, vp::Vec2(1, depths.back())) << "moving again, it keeps its step round a while";
    v.at.x = 0.7f;
    // The position has moved on once more, so this view shows the hold running out and not a fresh
    // stop.
    v.time = 3.32f + brain.tuning.sidestepHold;
    EXPECT_EQ(brain.decide(v).move, vp::Vec2(1, 0)) << "then walks straight on";
}

// Held off its spot (a rail between them), it strikes from as deep as a blow reaches.
TEST(AutoplayBrain, HeldOffItsSpotStrikesFromDeeper) {
    AutoplayBrain brain;
    AutoplayView v = at(0, 0);
    // Near enough along, but too deep for a normal blow, so at first the brain wants to line up.
    v.foes = {foe(1, 0.7f)};
    AutoplayIntent i;
    for (float t = 0; t < 0.4f; t += 1.0f / 60) {
        v.time = t;
        i = brain.decide(v);
        EXPECT_EQ(i.why, "approach");
    }
    // Just the last answer is checked after this loop, so the change to striking may come anywhere
    // between 0.4 and 0.7 s.
    for (float t = 0.4f; t < 0.7f; t += 1.0f / 60) {
        v.time = t;
        i = brain.decide(v);
    }
    EXPECT_EQ(i.why, "attack");
    // Moving again, it lines up as before.
    v.at.y = 0.05f;
    v.time = 0.75f;
    brain.decide(v);
    v.at.y = 0.1f;
    v.time = 0.8f;
    // Still 0.6 deep (0.7 less the 0.1 moved), so the deeper reach has been given up again;
    // otherwise this would be an attack.
    EXPECT_EQ(brain.decide(v).why, "approach");
}

// Held off by a crate between it and the foe, it breaks the crate; one behind it is let be.
TEST(AutoplayBrain, BreaksACrateInItsWay) {
    // At 0.8 the crate stands between the player at 0 and the foe at 1.6; at -0.8 it is as near,
    // but on the far side.
    for (float crateAlong : {0.8f, -0.8f}) {
        AutoplayBrain brain;
        AutoplayView v = at(0, 0);
        v.foes = {foe(1.6f, 0.1f)};
        v.breakables = {vp::Vec2(crateAlong, 0.2f)};
        AutoplayIntent i;
        for (float t = 0; t < 0.7f; t += 1.0f / 60) {
            v.time = t;
            i = brain.decide(v);
        }
        EXPECT_EQ(i.why, crateAlong > 0 ? "attack" : "approach") << crateAlong;
        // With the crate behind, it goes on pushing at the foe: the foe's depth of 0.1 is small
        // enough to need no step in depth.
        EXPECT_EQ(i.move, crateAlong > 0 ? vp::Vec2(0, 0) : vp::Vec2(1, 0)) << crateAlong;
    }
}

}  // namespace
}  // namespace vorthane
