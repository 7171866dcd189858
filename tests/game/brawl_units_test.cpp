// Unit health: damage, healing, the bar, the program-wide event and the "Death" message.
#include "brawl_test_support.h"
#include "platform/reflect/registry.h"
#include "platform/ui/image.h"

namespace vorthane::brawl_test {

// Checks how a unit's health takes damage and healing and whom it tells. makeUnit puts the health
// system and a probe on one object, with an optional bar; the tests then call SubstractHealth or
// AddHealth and read the points, the bar, the probe's count and the static onHealthChange event.
// Registering Death by name is what lets the "Death" message reach the probe: without it the
// counts would stay 0.
VP_REGISTER(DeathProbe) { type.base<vp::Behaviour>().VP_METHOD(Death); }

namespace {

struct Unit {
    vp::SceneObject* object;
    NCHealthSystem* health;
    DeathProbe* probe;
    vp::SceneObject* canvas = nullptr;
    vp::Image* fill = nullptr;
};

// Runs no frame, so the health system's start has not happened yet and the bar is still visible as
// created. A test that needs the bar hidden at first must run a frame itself.
Unit makeUnit(int maxHp, int hp, bool withBar) {
    Unit u{vp::engine().createObject("Unit"), nullptr, nullptr};
    u.health = u.object->addComponent<NCHealthSystem>();
    u.probe = u.object->addComponent<DeathProbe>();
    u.health->MaxHp = maxHp;
    u.health->CurrentHp = hp;
    if (withBar) {
        u.canvas = vp::engine().createObject("Bar", u.object);
        u.fill = vp::engine().createObject("Fill", u.canvas)->addComponent<vp::Image>();
        u.health->CANVAS = u.canvas;
        u.health->healthIMG = u.fill;
    }
    return u;
}

class BrawlHealth : public BrawlTest {};

TEST_F(BrawlHealth, DamageClampsTheBarAndDeathComesOnceOnDeathAndEveryCallAtZero) {
    Unit u = makeUnit(20, 3, true);
    int onDeath = 0;
    u.health->OnDeath.addListener([&] { ++onDeath; });
    // 3 - 5 would be -2; the points stop at 0, and the same call hides the bar, raises OnDeath and
    // sends "Death".
    u.health->SubstractHealth(5);
    EXPECT_EQ(u.health->CurrentHp, 0);
    EXPECT_FALSE(u.canvas->activeSelf());
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(u.probe->deaths, 1);
    EXPECT_TRUE(u.health->isDead());
    // Still at 0: the message again (its receivers decide what a repeat does).
    u.health->SubstractHealth(1);
    EXPECT_EQ(u.probe->deaths, 2);
}

TEST_F(BrawlHealth, TheBarShowsOnFirstDamageWithTheFill) {
    Unit u = makeUnit(20, 20, true);
    frames(1);  // start hides the bar
    EXPECT_FALSE(u.canvas->activeSelf());
    u.health->SubstractHealth(5);
    EXPECT_TRUE(u.canvas->activeSelf());
    // 15 of 20 points are left, a fill of 0.75.
    EXPECT_FLOAT_EQ(u.fill->fill(), 0.75f);
}

TEST_F(BrawlHealth, TableOfDamageAndHealing) {
    // The message goes by the points after the call, not by the loss: the player at 0 loses
    // nothing and still gets it. Negative damage adds points, so 18 + 5 = 23 is cut to 20.
    struct Case {
        const char* what;
        int maxHp, hp;
        bool invulnerable, isPlayer;
        int damage;
        int expectHp, expectDeaths;
    } cases[] = {
        {"negative damage heals up to the maximum", 20, 18, false, false, -5, 20, 0},
        {"invulnerable keeps its points and gets no Death", 20, 3, true, false, 10, 3, 0},
        {"the player never loses points", 20, 20, false, true, 50, 20, 0},
        {"the player at 0 still gets Death", 20, 0, false, true, 1, 0, 1},
        {"no bar: still 0 and Death", 20, 2, false, false, 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous unit and the listener that captured the previous row's `events`, a
        // local that no longer exists.
        clean();
        Unit u = makeUnit(c.maxHp, c.hp, false);
        u.health->invulnerable = c.invulnerable;
        u.health->isPlayer = c.isPlayer;
        int events = 0;
        NCHealthSystem::onHealthChange.add([&](float, vp::SceneObject*) { ++events; });
        u.health->SubstractHealth(c.damage);
        EXPECT_EQ(u.health->CurrentHp, c.expectHp);
        EXPECT_EQ(u.probe->deaths, c.expectDeaths);
        EXPECT_EQ(events, 1);  // listeners hear every call, invulnerable or not
    }
}

// OnDeath depends on having a bar: the points reach 0 here and it stays silent. AddHealth works
// from 0 as well and stops at MaxHp, 20 rather than 100.
TEST_F(BrawlHealth, NoBarMeansNoOnDeathAndAddHealthClamps) {
    Unit u = makeUnit(20, 2, false);
    int onDeath = 0;
    u.health->OnDeath.addListener([&] { ++onDeath; });
    u.health->SubstractHealth(5);
    EXPECT_EQ(onDeath, 0);
    u.health->AddHealth(100);
    EXPECT_EQ(u.health->CurrentHp, 20);
}

TEST_F(BrawlHealth, TheEventCarriesTheShareAndTheUnit) {
    Unit u = makeUnit(20, 5, false);
    // -1 can't be a share, so a missing event shows up. 5 of 20 points gives 0.25.
    float share = -1;
    vp::SceneObject* who = nullptr;
    NCHealthSystem::onHealthChange.add([&](float p, vp::SceneObject* o) {
        share = p;
        who = o;
    });
    u.health->SendHealthUpdateEvent();
    EXPECT_FLOAT_EQ(share, 0.25f);
    EXPECT_EQ(who, u.object);
}

// An object with health but nothing that handles "Death", such as a prop, must not fill the log
// when it breaks.
TEST_F(BrawlHealth, DeathWithNoReceiverIsQuiet) {
    vp::SceneObject* o = vp::engine().createObject("Crate");
    auto* h = o->addComponent<NCHealthSystem>();
    h->CurrentHp = 1;
    h->SubstractHealth(1);
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_FALSE(vp::log::contains("Death"));
}

}  // namespace
}  // namespace vorthane::brawl_test
