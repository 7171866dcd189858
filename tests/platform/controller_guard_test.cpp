// Guards and the prisoner's melee: a guard chases the prisoner around a wall and hits it in
// reach, never through a wall; a swing hits a guard in front once and not one behind, with the fists' or the weapon's
// damage; a knocked-out guard raises its event once, stays down and stops blocking; a hidden
// guard stops and resumes; a guard (or the prisoner) destroyed mid-chase leaves nothing behind.
#include <gtest/gtest.h>

#include "controller_test_support.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/melee_weapon.h"
#include "platform/physics/character_controller.h"

namespace {

using namespace vp;

class ControllerGuardTest : public vptest::ControllerTest {
protected:
    // Runs until `done` holds (at most `seconds`); whether it did.
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            run(1.0 / 60);
        }
        return done();
    }
};

TEST_F(ControllerGuardTest, ChasesAroundAWallAndHitsInReach) {
    level();
    // A wall across the straight line, open only at its ends.
    box("Wall", {0, 1.5f, 0}, {16, 3, 0.4f});
    ThirdPersonPlayer* p = player({0, 0, -4});
    GuardAI* g = guard({0, 0, 4});
    ASSERT_TRUE(p && g);
    run(0.1);
    EXPECT_TRUE(g->chasing());
    const std::vector<Vec3>& path = g->agent().path();
    ASSERT_GE(path.size(), 2u) << "a path with a turn round the wall's end";
    // Every turn lies out by one end of the wall; the last point is the prisoner itself.
    for (size_t i = 0; i + 1 < path.size(); ++i) EXPECT_GT(std::fabs(path[i].x), 8.0f) << "turn " << i;
    EXPECT_LT(flatDistance(path.back(), posOf(p)), 1e-3f);
    bool crossed = false;
    ASSERT_TRUE(runUntil([&] {
        Vec3 at = posOf(g);
        crossed |= std::fabs(at.x) < 7.0f && std::fabs(at.z) < 0.55f;  // inside the wall's band
        return flatDistance(at, posOf(p)) <= g->attackRange;
    }, 15));
    EXPECT_FALSE(crossed);
    // In reach: faces the prisoner and hits it, once per cooldown.
    run(0.5);
    EXPECT_FLOAT_EQ(p->health(), 100 - g->damagePerHit);
    Vec3 to = glm::normalize(Vec3(posOf(p).x - posOf(g).x, 0, posOf(p).z - posOf(g).z));
    EXPECT_GT(glm::dot(g->transform().forward(), to), 0.95f);
    run(g->attackCooldown);
    EXPECT_FLOAT_EQ(p->health(), 100 - 2 * g->damagePerHit);
    EXPECT_FALSE(log::contains("no receiver")) << "the guard's punches have their impact receiver";
}

TEST_F(ControllerGuardTest, NoPunchThroughAWallInReach) {
    level();
    box("Wall", {0, 1.5f, 0}, {6, 3, 0.4f});
    ThirdPersonPlayer* p = player({0, 0, -0.6f});
    GuardAI* g = guard({0, 0, 0.6f});
    ASSERT_TRUE(p && g);
    run(1.0);
    EXPECT_FLOAT_EQ(p->health(), 100) << "the wall is in between";
    EXPECT_TRUE(g->chasing()) << "it goes round instead";
    ASSERT_TRUE(runUntil([&] { return p->health() < 100; }, 6));
    EXPECT_LT(posOf(g).z, -0.3f) << "hit from the prisoner's side";
}

TEST_F(ControllerGuardTest, APunchLandsOnceAtItsImpactOrAfterTheDelayWithoutAnimator) {
    struct Row {
        const char* how;
        bool animator;
        float notBefore, landsBy;  // seconds after the swing
    };
    const Row rows[] = {{"at the punch's impact event", true, 0.1f, 0.45f},
                        {"after hitDelay, no animator", false, 0.6f, 0.75f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        level();
        ThirdPersonPlayer* p = player({0, 0, 0});
        GuardAI* g = guard({0, 0, 1.2f});
        ASSERT_TRUE(p && g);
        g->hitDelay = 0.7f;
        g->attackCooldown = 5;
        if (!r.animator) engine().destroy(g->object()->getComponent<Animator>());
        ASSERT_TRUE(runUntil([&] { return g->isInvoking("landHit"); }, 1));
        run(r.notBefore);
        EXPECT_FLOAT_EQ(p->health(), 100) << "not yet";
        run(r.landsBy - r.notBefore);
        EXPECT_FLOAT_EQ(p->health(), 100 - g->damagePerHit);
        EXPECT_FALSE(g->isInvoking("landHit"));
        run(1.0);
        EXPECT_FLOAT_EQ(p->health(), 100 - g->damagePerHit) << "one hit a swing";
        freshWorld();
    }
}

TEST_F(ControllerGuardTest, SwingHitsTheGuardInFrontOnceAndNotTheOneBehind) {
    level();
    ThirdPersonPlayer* p = player({0, 0, 0});
    GuardAI* front = guard({0.2f, 0, 1.1f});
    GuardAI* behind = guard({0, 0, -1.1f});
    ASSERT_TRUE(p && front && behind);
    // Guards that stand still: the test is about the swing.
    front->setEnabled(false);
    behind->setEnabled(false);
    MeleeManager* m = p->object()->getComponent<MeleeManager>();
    ASSERT_NE(m, nullptr);
    run(0.1);
    // The punch's own animation event lands the hit.
    p->attack();
    EXPECT_EQ(p->animator()->getInteger("AttackIndex"), 1);
    run(0.6);
    EXPECT_FLOAT_EQ(front->health(), front->maxHealth - m->fistDamage);
    EXPECT_FLOAT_EQ(behind->health(), behind->maxHealth);
    // Each guard once per swing, however many impact moments the swing has.
    float h = front->health();
    p->attack();  // the second punch of the combo
    EXPECT_EQ(p->animator()->getInteger("AttackIndex"), 2);
    EXPECT_EQ(m->hit(1), 1);
    EXPECT_EQ(m->hit(1), 0);
    EXPECT_FLOAT_EQ(front->health(), h - m->fistDamage);
    // A weapon in the hand: its damage (times the tier) and its reach, which fists lack.
    front->transform().setPosition({0, 0, 2.0f});
    m->beginSwing();
    EXPECT_EQ(m->hit(1), 0) << "out of a fist's reach";
    SceneObject* bat = engine().createObject("Bat");
    MeleeWeapon* w = bat->addComponent<MeleeWeapon>();
    w->damage = 12;
    w->range = 2.2f;
    ASSERT_TRUE(m->equip(bat));
    EXPECT_EQ(bat->transform().parent()->object()->name, "WeaponSlotR");
    m->beginSwing();
    EXPECT_EQ(m->hit(2), 1);
    EXPECT_FLOAT_EQ(front->health(), h - m->fistDamage - 24);
    EXPECT_FALSE(front->isKnockedOut());
    EXPECT_FALSE(m->equip(engine().createObject("NotAWeapon")));
}

TEST_F(ControllerGuardTest, AttacksAreIgnoredWhileDeadOrWhenTheClickIsOnTheUi) {
    level();
    ThirdPersonPlayer* p = player();
    MovementJoystick* j = joystick();
    ASSERT_TRUE(p && j);
    input().setSimulateTouchFromMouse(false);
    run(0.2);
    Animator* a = p->animator();
    struct Row {
        const char* how;
        bool dead;
        bool onUi;
        bool attacks;
    };
    const Row rows[] = {{"right click on the view", false, false, true},
                        {"right click on the stick", false, true, false},
                        {"right click while dead", true, false, false},
                        {"key J", false, false, true},
                        {"key J while dead", true, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        p->setHealth(r.dead ? 0 : 100);
        run(1.5);
        a->setInteger("AttackIndex", 0);
        Vec2 at = r.onUi ? eventSystem().centreOf(j->object()) : Vec2(800, 400);
        if (std::string(r.how).find("key") != std::string::npos) {
            line("key down J");
            line("key up J");
        } else {
            input().setPointer(at, false);
            input().setKeyState(Key::Mouse1, true);
            run(1.0 / 60);
            input().setKeyState(Key::Mouse1, false);
            run(1.0 / 60);
        }
        EXPECT_EQ(a->getInteger("AttackIndex"), r.attacks ? 1 : 0);
    }
}

TEST_F(ControllerGuardTest, KnockOutRaisesItsEventOnceAndTheGuardStaysDown) {
    level();
    ThirdPersonPlayer* p = player({0, 0, -6});
    GuardAI* g = guard({0, 0, 0});
    ASSERT_TRUE(p && g);
    int knockOuts = 0;
    g->onKnockOut.addListener([&] { ++knockOuts; });
    run(0.2);
    g->takeHit(g->maxHealth - 1);
    EXPECT_FALSE(g->isKnockedOut());
    g->takeHit(0);
    g->takeHit(-5);
    EXPECT_FALSE(g->isKnockedOut());
    g->takeHit(1);
    g->takeHit(30);
    EXPECT_TRUE(g->isKnockedOut());
    EXPECT_EQ(knockOuts, 1);
    EXPECT_FLOAT_EQ(g->health(), 0);
    Vec3 down = posOf(g);
    run(2.0);
    EXPECT_EQ(g->object()->getComponent<Animator>()->currentStateName(), "Death");
    EXPECT_LT(flatDistance(posOf(g), down), 1e-4f) << "stays down";
    EXPECT_FALSE(g->chasing());
    // Hidden and shown again, it is still down.
    g->object()->setActive(false);
    g->object()->setActive(true);
    run(1.0);
    EXPECT_TRUE(g->isKnockedOut());
    EXPECT_LT(flatDistance(posOf(g), down), 1e-4f);
    EXPECT_EQ(knockOuts, 1);
    // It no longer blocks: the prisoner walks straight through where it lies.
    line("stick 0 1");
    run(2.0);
    EXPECT_GT(posOf(p).z, 1.5f);
    EXPECT_FLOAT_EQ(p->health(), 100) << "a downed guard hits nobody";
}

TEST_F(ControllerGuardTest, HiddenGuardStopsAndResumesWhenShown) {
    level();
    ThirdPersonPlayer* p = player({0, 0, -10});
    SceneObject* police = engine().createObject("Police", level());
    GuardAI* g = guard({0, 0, 10}, police);
    ASSERT_TRUE(p && g);
    run(0.5);
    EXPECT_TRUE(g->chasing());
    Vec3 at = posOf(g);
    police->setActive(false);
    EXPECT_FALSE(g->chasing());
    EXPECT_TRUE(g->agent().path().empty()) << "nothing kept from the chase";
    run(1.0);
    EXPECT_LT(flatDistance(posOf(g), at), 1e-4f);
    police->setActive(true);
    run(0.5);
    EXPECT_TRUE(g->chasing());
    EXPECT_LT(flatDistance(posOf(g), posOf(p)), flatDistance(at, posOf(p)) - 1.0f);
    // Hidden with a hit on its way: the hit never lands.
    ASSERT_TRUE(runUntil([&] { return g->isInvoking("landHit"); }, 10));
    police->setActive(false);
    EXPECT_FALSE(g->isInvoking("landHit"));
    run(1.0);
    EXPECT_FLOAT_EQ(p->health(), 100);
}

TEST_F(ControllerGuardTest, DestroyedMidChaseLeavesNothingBehind) {
    level();
    ThirdPersonPlayer* p = player({0, 0, 0});
    GuardAI* a = guard({0, 0, 8});
    GuardAI* b = guard({15, 0, 15});
    ASSERT_TRUE(p && a && b);
    ASSERT_TRUE(runUntil([&] { return a->isInvoking("landHit"); }, 10));
    // Destroyed with its hit on the way, while the other keeps chasing from afar.
    float h = p->health();
    engine().destroy(a->object());
    run(0.5);
    EXPECT_FLOAT_EQ(p->health(), h) << "the destroyed guard's hit never lands";
    EXPECT_TRUE(b->chasing());
    // The prisoner goes: the guard stops, holding nothing of it.
    engine().destroy(p->object());
    run(1.0 / 60);
    EXPECT_FALSE(ThirdPersonPlayer::Instance);
    Vec3 at = posOf(b);
    run(1.0);
    EXPECT_FALSE(b->chasing());
    EXPECT_LT(flatDistance(posOf(b), at), 1e-4f);
    // A new prisoner is chased at once.
    ThirdPersonPlayer* q = player({15, 0, 0});
    run(0.3);
    EXPECT_TRUE(b->chasing());
    EXPECT_LT(flatDistance(posOf(b), posOf(q)), flatDistance(at, posOf(q)) - 0.5f);
}

}  // namespace
