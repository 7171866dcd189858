/*
 * Checks the roster data from two sides: the shipped roster is searched for what its fighters must
 * offer, and small JSON documents are read to see what is accepted or refused. The document tests
 * start from the same one-fighter roster, built anew for each case, and edit it before readRoster
 * runs. A refusal can thus be traced to a single edit, and no edit leaks into the next case.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "fighting_support.h"

namespace {

using namespace fighting_test;
using nlohmann::json;

TEST(FightingRoster, ShippedRosterHasSixDistinctFightersEachWithSpecialsSuperThrowAndTouchMoves) {
    const Roster& roster = shippedRoster();
    ASSERT_GE(roster.fighters.size(), 6u);
    std::set<std::string> looks;
    for (const FighterData& f : roster.fighters) {
        looks.insert(f.look);
        int motionSpecials = 0, touchSpecials = 0, supers = 0, throws = 0;
        for (const MoveData& m : f.moves) {
            // Needs a motion, so the one-button versions are left to the next count.
            if (m.kind == MoveKind::Special && !m.motion.empty()) ++motionSpecials;
            if (m.button == input::kSpecial) ++touchSpecials;
            if (m.kind == MoveKind::Super && m.meterCost == roster.rules.meterMax) ++supers;
            if (m.kind == MoveKind::Throw) ++throws;
        }
        EXPECT_GE(motionSpecials, 2) << f.name;
        EXPECT_GE(touchSpecials, 2) << f.name;
        EXPECT_GE(supers, 2) << f.name << ": the motion and the one-button super";
        EXPECT_GE(throws, 1) << f.name;
    }
    // A set drops duplicates, so equal sizes mean that no look is used twice.
    EXPECT_EQ(looks.size(), roster.fighters.size());
    // No two fighters share their set of specials.
    std::set<std::set<std::string>> moveSets;
    for (const FighterData& f : roster.fighters) {
        std::set<std::string> specials;
        for (const MoveData& m : f.moves)
            if (m.kind == MoveKind::Special) specials.insert(m.name);
        moveSets.insert(specials);
    }
    EXPECT_EQ(moveSets.size(), roster.fighters.size());
}

// The hitbox is live on frames 4 to 5, the two active frames that follow the three of startup.
json minimalRoster() {
    return json::parse(R"({
        "fighters": [{"name": "A", "moves": [
            {"name": "jab", "button": "LP", "frames": [3, 2, 6], "damage": 20, "stun": [10, 8],
             "hitboxes": [[4, 5, 100, 1000, 300, 200]]}]}]})");
}

TEST(FightingRoster, RefusesBadDocumentsNamingThePlace) {
    struct Case {
        const char* pointer;
        json value;
        const char* expected;
    };
    const Case cases[] = {
        {"/fighters", json::array(), "/fighters"},
        {"/fighters/0/moves/0/button", "XP", "/fighters/0/moves/0/button"},
        {"/fighters/0/moves/0/frames", json::array({3, 0, 6}), "/fighters/0/moves/0/frames/1"},
        {"/fighters/0/moves/0/motion", "2x6", "/fighters/0/moves/0/motion"},
        {"/fighters/0/moves/0/hitboxes/0/1", 99, "/fighters/0/moves/0/hitboxes/0"},
        {"/fighters/0/moves/0/hitboxes", json::array(), "/fighters/0/moves/0: an attack needs hitboxes"},
        {"/fighters/0/health", -5, "/fighters/0/health"},
        {"/rules", json{{"roundsToWin", 3}, {"maxRounds", 3}}, "/rules/maxRounds"},
        {"/fighters/1", json{{"name", "A"}}, "/fighters/1/name: a second fighter"},
    };
    for (const Case& c : cases) {
        json doc = minimalRoster();
        // Writing through a JSON pointer creates what is not there yet: /rules becomes a new
        // object, and /fighters/1 extends the array by a second fighter.
        doc[json::json_pointer(c.pointer)] = c.value;
        Roster roster;
        roster.rules.roundSeconds = 42;  // untouched on failure
        std::string error;
        EXPECT_FALSE(readRoster(doc, roster, error)) << c.pointer;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.pointer << " gave " << error;
        // The value set beforehand must survive, since a failed read may not leave the roster half
        // filled.
        EXPECT_EQ(roster.rules.roundSeconds, 42);
    }
}

TEST(FightingRoster, SharedNormalsGiveWayToAFightersOwnOfTheSameName) {
    json doc = minimalRoster();
    doc["normals"] = json::array({doc["fighters"][0]["moves"][0],
                                  {{"name", "kick"}, {"button", "LK"}, {"frames", {5, 2, 8}},
                                   {"hitboxes", {{6, 7, 0, 500, 400, 200}}}}});
    // Changed after the jab was copied into the normals, so the shared one keeps 20 and the
    // fighter's own has 99.
    doc["fighters"][0]["moves"][0]["damage"] = 99;
    Roster roster;
    std::string error;
    ASSERT_TRUE(readRoster(doc, roster, error)) << error;
    const auto& moves = roster.fighters[0].moves;
    // Three moves go in and two come out: the shared jab is dropped, the kick stays, and the
    // fighter's own jab follows it.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].name, "kick");
    EXPECT_EQ(moves[1].damage, 99);
}

}  // namespace
