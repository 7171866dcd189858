// What the game shows in the world: a guard's cone, mark and bar by its state (a table of the
// rules, then the Guard template against a real prisoner), the goal arrow's goal when no object
// is named for it, the HUD's edge arrow following it, and the beat 'em up enemies' overhead bar
// as their templates carry it.
#include <gtest/gtest.h>

#include <string>

#include "../platform/controller_test_support.h"
#include "brawl/units/nc_health_system.h"
#include "platform/controller/guard_ai.h"
#include "platform/render/floor_decal.h"
#include "platform/ui/edge_pointer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/world_canvas.h"
#include "story/camera/goal_edge_arrow.h"
#include "story/camera/look_at_pointer.h"
#include "story/doors/level_complete_trigger.h"
#include "story/doors/placement_pointer.h"
#include "story/security/guard_sight_display.h"

namespace vorthane {
namespace {

using A = GuardAwareness;

// Adds nothing to ControllerTest; it only gives the tests below that need a running world a suite
// of their own. The two GuardSightRules tests do without it, because the functions they call are
// static and take plain values.
class WorldOverlaysTest : public vptest::ControllerTest {};

// Feeds awarenessOf plain numbers, so the order in which the rules win can be checked without a
// world. Down beats everything, even a prisoner at 1.0, and being in reach beats mere suspicion.
TEST(GuardSightRules, TheStateComesFromKnockOutChaseReachAndSight) {
    // attack range 1.4 (swing reach 1.75), sight 10, margin 3.
    struct Case { const char* what; bool down, chasing; float distance, sight, health; A expected; };
    // The pairs of rows pin the limits. With sight 10 and margin 3 the outer edge is 13, so 12.0
    // is suspicious and 13.01 is calm. A distance of 1.5 lies past the attack range 1.4 but inside
    // the swing reach 1.75, so it counts as fighting. A distance of -1 means there is no prisoner.
    const Case cases[] = {
        {"knocked out, even next to the prisoner", true, false, 1.0f, 10, 0.0f, A::Down},
        {"no prisoner about", false, false, -1.0f, 10, 1.0f, A::Calm},
        {"far away", false, false, 20.0f, 10, 1.0f, A::Calm},
        {"just past sight and margin", false, false, 13.01f, 10, 1.0f, A::Calm},
        {"within the margin past sight", false, false, 12.0f, 10, 1.0f, A::Suspicious},
        {"chasing", false, true, 8.0f, 10, 1.0f, A::Chasing},
        {"chasing from anywhere (sight 0)", false, true, 30.0f, 0, 1.0f, A::Chasing},
        {"sight 0 and not chasing is never suspicious", false, false, 30.0f, 0, 1.0f, A::Calm},
        {"in reach", false, false, 1.5f, 10, 1.0f, A::Fighting},
        {"in reach beyond a short sight", false, false, 1.5f, 1, 1.0f, A::Fighting},
        {"hurt and chasing close", false, true, 2.5f, 10, 0.5f, A::Fighting},
        {"hurt and chasing from afar", false, true, 6.0f, 10, 0.5f, A::Chasing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuardSightDisplay::awarenessOf(c.down, c.chasing, c.distance, c.sight, 1.4f, c.health, 3.0f),
                  c.expected)
            << c.what;
}

// Checks the second half of the chain: the state from awarenessOf goes into lookOf for cone and
// mark, and into showsHealth for the bar.
TEST(GuardSightRules, ConeColourMarkAndBarByState) {
    const vp::Color red = vp::Color::fromHex("#E23B3B");
    // barWhole is the answer at full health and barHurt the one at half health. Chasing is the row
    // that tells them apart, since its bar shows only once the guard is hurt.
    struct Case { A state; bool redCone; bool cone; const char* mark; bool barWhole, barHurt; };
    const Case cases[] = {
        {A::Down, false, false, "", false, false},
        {A::Calm, false, true, "", false, false},
        {A::Suspicious, false, true, "?", false, false},
        {A::Chasing, true, true, "!", false, true},
        {A::Fighting, true, true, "!", true, true},
    };
    for (const Case& c : cases) {
        const GuardSightLook look = GuardSightDisplay::lookOf(c.state);
        // Only r, g and b are compared, because alpha carries a separate rule: a cone with alpha 0
        // counts as not shown.
        const bool isRed = look.cone.r == red.r && look.cone.g == red.g && look.cone.b == red.b;
        EXPECT_EQ(isRed, c.redCone) << static_cast<int>(c.state);
        EXPECT_EQ(look.cone.a > 0.0f, c.cone) << static_cast<int>(c.state);
        EXPECT_EQ(look.mark, c.mark) << static_cast<int>(c.state);
        EXPECT_EQ(GuardSightDisplay::showsHealth(c.state, 1.0f), c.barWhole) << static_cast<int>(c.state);
        EXPECT_EQ(GuardSightDisplay::showsHealth(c.state, 0.5f), c.barHurt) << static_cast<int>(c.state);
    }
    EXPECT_GT(GuardSightDisplay::lookOf(A::Suspicious).cone.a, GuardSightDisplay::lookOf(A::Calm).cone.a)
        << "a wary guard's cone stands out from a calm one's";
}

// Takes one guard through all five states in order, from Calm to Down. Each stage builds on the
// one before, so the steps cannot be reordered.
TEST_F(WorldOverlaysTest, AGuardFromItsTemplateShowsWhatItSeesAsThePrisonerComesClose) {
    level();
    vp::GuardAI* g = guard({0, 0, 0});
    ASSERT_NE(g, nullptr);
    // With sight at 6, the prisoner's later distances of 20, 8 and 5 fall far outside, 2 past the
    // sight, and inside it.
    g->sightRange = 6;
    vp::ThirdPersonPlayer* prisoner = player({0, 0, 20});
    ASSERT_NE(prisoner, nullptr);
    auto* display = g->object()->getComponent<GuardSightDisplay>();
    ASSERT_NE(display, nullptr) << "the template carries the display";
    // These parts are followed through pointers in the rest of the test, so a missing one has to
    // stop it here.
    ASSERT_TRUE(display->cone && display->mark && display->healthBar && display->healthFill);
    EXPECT_NE(display->cone->object()->getComponent<vp::FloorDecal>(), nullptr);
    EXPECT_NE(display->mark->object()->getComponentInParent<vp::WorldCanvas>(), nullptr) << "the mark hangs in the world";
    const vp::Color red = vp::Color::fromHex("#E23B3B");

    run(0.1);
    EXPECT_EQ(display->awareness(), A::Calm);
    EXPECT_EQ(display->mark->text, "");
    EXPECT_FLOAT_EQ(display->cone->radius, 6.0f) << "the cone reaches as far as the guard sees";
    EXPECT_NE(display->cone->color.r, red.r);
    EXPECT_FALSE(display->healthBar->activeInHierarchy());

    prisoner->transform().setPosition({0, 0, 8});
    run(0.1);
    EXPECT_EQ(display->awareness(), A::Suspicious);
    EXPECT_EQ(display->mark->text, "?");

    prisoner->transform().setPosition({0, 0, 5});
    run(0.1);
    EXPECT_TRUE(g->chasing());
    EXPECT_EQ(display->awareness(), A::Chasing);
    EXPECT_EQ(display->mark->text, "!");
    EXPECT_FLOAT_EQ(display->cone->color.r, red.r) << "red once it has the prisoner";

    // Measured from where the guard is now, not from the origin, because a chasing guard may have
    // moved during the last run.
    prisoner->transform().setPosition(g->transform().position() + vp::Vec3(0, 0, 1.0f));
    // A quarter of the maximum leaves 0.75, the fill expected below. It also makes the guard hurt
    // as well as close.
    g->takeHit(g->maxHealth * 0.25f);
    run(0.05);
    EXPECT_EQ(display->awareness(), A::Fighting);
    EXPECT_TRUE(display->healthBar->activeInHierarchy());
    EXPECT_NEAR(display->healthFill->fill(), 0.75f, 1e-4f);

    g->takeHit(g->maxHealth);
    run(0.05);
    EXPECT_EQ(display->awareness(), A::Down);
    EXPECT_EQ(display->mark->text, "");
    EXPECT_FALSE(display->cone->isVisible()) << "a guard that is down shows no cone";
    EXPECT_FALSE(display->healthBar->activeInHierarchy());
}

// The exit stands 5 from the origin, nearer than the markers at 20 and 30, so a choice by distance
// alone would pick it first. Expecting NearMarker shows that the kind of goal counts before its
// distance.
TEST_F(WorldOverlaysTest, TheGoalArrowFindsTheNearestMarkerThenTheExitAndTheEdgeArrowFollowsIt) {
    // Makes a goal that is recognised by its component and not its name: a LevelCompleteTrigger
    // for the exit, a PlacementPointer for a marker.
    auto goal = [](const char* name, vp::Vec3 at, bool exit) {
        vp::SceneObject* o = vp::engine().createObject(name);
        o->transform().setPosition(at);
        if (exit) o->addComponent<LevelCompleteTrigger>();
        else o->addComponent<PlacementPointer>();
        return o;
    };
    vp::SceneObject* exit = goal("Exit", {0, 0, -5}, true);
    vp::SceneObject* far = goal("FarMarker", {0, 0, 30}, false);
    vp::SceneObject* nearMarker = goal("NearMarker", {20, 0, 0}, false);
    auto* arrow = vp::engine().createObject("GoalArrow")->addComponent<LookAtPointer>();
    vp::SceneObject* hud = vp::engine().createObject("Hud");
    hud->addComponent<vp::Canvas>();
    vp::SceneObject* edgeObject = vp::engine().createObject("Edge", hud);
    edgeObject->addComponent<vp::UIRect>();
    auto* edge = edgeObject->addComponent<vp::EdgePointer>();
    edgeObject->addComponent<GoalEdgeArrow>();
    run(0.1);
    EXPECT_EQ(arrow->Target.get(), nearMarker) << "markers before the exit, the nearest first";
    EXPECT_EQ(edge->target.get(), nearMarker);

    nearMarker->setActive(false);  // reached
    // Longer than the first run of 0.1, which leaves the arrow time to look for a goal again after
    // its old one went away.
    run(0.6);
    EXPECT_EQ(arrow->Target.get(), far);
    EXPECT_EQ(edge->target.get(), far);
    // The first marker was switched off and this one is destroyed, so both ways of losing a goal
    // are covered.
    vp::engine().destroy(far);
    run(0.6);
    EXPECT_EQ(arrow->Target.get(), exit) << "the exit once the markers are done";

    // A goal named for the arrow wins over them all.
    vp::SceneObject* named = vp::engine().createObject("PlacementPointer");
    // Clearing the target makes the arrow choose again while the exit is still there to compete.
    // The new object has no marker component, so it can only be found by its name.
    arrow->Target = nullptr;
    run(0.6);
    EXPECT_EQ(arrow->Target.get(), named);

    // NearMarker still exists but is inactive, so the null target below also shows that a reached
    // marker is not picked up again.
    vp::engine().destroy(named);
    vp::engine().destroy(exit);
    run(0.6);
    EXPECT_EQ(arrow->Target.get(), nullptr);
    EXPECT_FALSE(edge->placement().shown) << "no goal left, no edge arrow";
}

TEST_F(WorldOverlaysTest, EveryBeatEmUpEnemyTemplateCarriesItsOverheadBar) {
    for (const char* name : {"BrawlRusher", "BrawlBlocker", "BrawlThrower"}) {
        // Each template gets its own world, so the previous enemy cannot affect this one.
        freshWorld();
        vp::SceneObject* enemy = spawn(name, {0, 0, 0});
        ASSERT_NE(enemy, nullptr) << name;
        auto* health = enemy->getComponent<NCHealthSystem>();
        ASSERT_NE(health, nullptr) << name;
        ASSERT_TRUE(health->CANVAS && health->healthIMG) << name << ": the bar is wired to the health";
        EXPECT_NE(health->CANVAS->getComponent<vp::WorldCanvas>(), nullptr) << name << ": it hangs in the world";
        // The fill image must sit below the canvas object, since hiding the bar means switching
        // that object off.
        EXPECT_TRUE(health->healthIMG->object()->transform().isChildOf(&health->CANVAS->transform())) << name;
        run(0.05);
        EXPECT_FALSE(health->CANVAS->activeSelf()) << name << ": hidden until the first damage";
        health->SubstractHealth(health->MaxHp / 2);
        EXPECT_TRUE(health->CANVAS->activeSelf()) << name;
        // The expected fill comes from the health actually left, not a fixed 0.5, so the check
        // holds however MaxHp / 2 rounds.
        EXPECT_NEAR(health->healthIMG->fill(), static_cast<float>(health->CurrentHp) / health->MaxHp, 1e-6f) << name;
    }
}

}  // namespace
}  // namespace vorthane
