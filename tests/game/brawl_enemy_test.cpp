// Enemies: their attacks, the hits they take (blocks, the ground, knockdowns, death), the
// registry's tactics and the AI's ranges; the bridge's push and the health pickup.
#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>

#include "brawl/player/player_movement_nc.h"
#include "brawl/units/health_pickup_nc.h"
#include "brawl/units/unit_animator_nc.h"
#include "brawl/units/weapon_pickup_nc.h"
#include "platform/reflect/registry.h"
#include "brawl_test_support.h"

namespace vorthane::brawl_test {

// Counts the pickup's messages on the player.
class ItemProbe : public vp::Behaviour {
public:
    int inRange = 0, outOfRange = 0;
    void ItemInRange(vp::SceneObject*) { ++inRange; }
    void ItemOutOfRange(vp::SceneObject*) { ++outOfRange; }
};
// The pickup knows nothing of this class, so both methods have to be registered by name for its
// messages to arrive.
VP_REGISTER(ItemProbe) { type.base<vp::Behaviour>().VP_METHOD(ItemInRange).VP_METHOD(ItemOutOfRange); }

namespace {

class BrawlEnemy : public BrawlArena {
protected:
    static EnemyAINC* ai(vp::SceneObject* e) { return e->getComponent<EnemyAINC>(); }
    static int hp(vp::SceneObject* o) { return o->getComponent<NCHealthSystem>()->CurrentHp; }
    // A blow by `by` (an object of the test), with the record's flags.
    static DamageObjectNC blow(vp::SceneObject* by, int damage = 2) { return DamageObjectNC(damage, by); }
};

TEST_F(BrawlEnemy, AttacksComeInListOrderAndEachHitCheckUsesItsOwn) {
    vp::SceneObject* p = prisoner({-1.2f, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    frames(2);
    EnemyAINC* a = ai(e);
    // The loop below picks entries with i % 3, so the list must hold exactly three; its four
    // rounds expect entries 0, 1, 2 and 0 again.
    ASSERT_EQ(a->AttackList.size(), 3u);
    for (int i = 0; i < 4; ++i) {
        a->ATTACK();
        // Compares addresses, not contents: lastAttack points into the enemy's own AttackList, so
        // two entries with equal values would still be told apart.
        EXPECT_EQ(a->lastAttack, &a->AttackList[static_cast<size_t>(i % 3)]) << i;
        EXPECT_EQ(a->enemyState, UNITSTATENC::ATTACK);
        // Lets the attack finish and the enemy return to idle before the next call.
        seconds(1.0);
        EXPECT_EQ(a->enemyState, UNITSTATENC::IDLE);
    }
    EXPECT_LT(hp(p), 80);  // the punches and the kick reached the prisoner
}

TEST_F(BrawlEnemy, AnAirbornePlayerIsLeftAlone) {
    vp::SceneObject* p = prisoner({-1.2f, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    frames(2);
    // Set by hand, with no real jump, so the prisoner stays within reach and the flag is the only
    // thing that can hold the enemy back.
    p->getComponent<PlayerMovementNC>()->jumpInProgress = true;
    ai(e)->ATTACK();
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::IDLE);
    // Nothing else changes between the two calls, so the second attack is owed to this setting
    // alone.
    ai(e)->AttackPlayerAirborne = true;
    ai(e)->ATTACK();
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::ATTACK);
}

TEST_F(BrawlEnemy, BlocksByChanceInTheDefendableStates) {
    struct Case {
        const char* what;
        UNITSTATENC state;
        bool canDefendAttacking, override_;
        bool blocked;
    } cases[] = {
        {"idle", UNITSTATENC::IDLE, false, false, true},
        {"walking", UNITSTATENC::WALK, false, false, true},
        {"already defending", UNITSTATENC::DEFEND, false, false, true},
        {"attacking", UNITSTATENC::ATTACK, false, false, false},
        {"attacking, may defend", UNITSTATENC::ATTACK, true, false, true},
        {"a blow that cannot be blocked", UNITSTATENC::IDLE, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        vp::SceneObject* by = vp::engine().createObject("By");
        vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
        // A chance of 100 takes the luck out of it: whether the blow is blocked then depends on
        // the state and the flags alone.
        ai(e)->defendChance = 100;
        ai(e)->canDefendDuringAttack = c.canDefendAttacking;
        frames(2);
        // Set after the frames have run, so nothing can move the enemy out of the state before the
        // blow lands.
        ai(e)->enemyState = c.state;
        DamageObjectNC d = blow(by);
        d.DefenceOverride = c.override_;
        ai(e)->Hit(d);
        // A rusher starts with 12 and the blow takes 2, so 10 means that it got through.
        EXPECT_EQ(hp(e), c.blocked ? 12 : 10);
        EXPECT_EQ(ai(e)->enemyState, c.blocked ? UNITSTATENC::DEFEND : UNITSTATENC::HIT);
    }
}

TEST_F(BrawlEnemy, TheDefendAnimationsEndReadiesTheEnemy) {
    vp::SceneObject* by = vp::engine().createObject("By");
    vp::SceneObject* e = enemy("BrawlBlocker", {0, 0, 0});
    frames(2);
    ai(e)->defendChance = 100;
    ai(e)->Hit(blow(by));
    ASSERT_EQ(ai(e)->enemyState, UNITSTATENC::DEFEND);
    // Nothing readies the enemy by hand: it has to leave the guard by itself within this second.
    seconds(1.0);
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::IDLE);
}

TEST_F(BrawlEnemy, OnTheGroundOnlyAGroundAttackLands) {
    vp::SceneObject* by = vp::engine().createObject("By");
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    frames(2);
    ai(e)->enemyState = UNITSTATENC::KNOCKDOWNGROUNDED;
    ai(e)->Hit(blow(by));
    EXPECT_EQ(hp(e), 12);
    EXPECT_EQ(vp::audio().playCount("thump"), 0);  // no sound either
    DamageObjectNC ground = blow(by);
    ground.isGroundAttack = true;
    ai(e)->Hit(ground);
    EXPECT_EQ(hp(e), 10);
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::GROUNDHIT);
    // Adds up the enemy's own timings, with 0.1 s to spare, so the test still holds when they are
    // tuned. The hit on the ground does not keep it from getting up.
    seconds(ai(e)->KnockdownTimeout + ai(e)->standUpTime + 0.1);
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::IDLE);
}

TEST_F(BrawlEnemy, AKnockdownThrowsTheEnemyAwayFromTheInflictorAndItGetsUp) {
    // Run from both sides, because a throw in one fixed direction would pass with a single
    // attacker.
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        TearDown();
        SetUp();
        vp::SceneObject* by = vp::engine().createObject("By");
        by->transform().setPosition({side, 0, 0});
        vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
        frames(2);
        DamageObjectNC d = blow(by);
        d.knockDown = true;
        ai(e)->Hit(d);
        seconds(0.4);
        EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::KNOCKDOWN);
        // Multiplying by -side makes away positive for both rounds. With the attacker at -1 the
        // enemy must be beyond 0.3; with it at 1, beyond -0.3 on the other side.
        EXPECT_GT(e->transform().position().x * -side, 0.3f);  // thrown the other way
        // 1.6 s after the blow in all: the flight is over and the enemy lies on the ground.
        seconds(1.2);
        EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::KNOCKDOWNGROUNDED);
        seconds(ai(e)->KnockdownTimeout + ai(e)->standUpTime + 0.2);
        EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::IDLE);
    }
}

TEST_F(BrawlEnemy, TheLastHitPointKillsWithoutAReactionAndNothingLandsAfter) {
    vp::SceneObject* by = vp::engine().createObject("By");
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    frames(2);
    int removed = 0;
    // Counts only this enemy's removal, so a second announcement for it would show as 2.
    EnemyActionsNC::OnUnitDestroy.add([&](vp::SceneObject* unit) { removed += unit == e; });
    // One point left against a damage of 2, with a knockdown asked for as well: death has to win
    // over the knockdown.
    e->getComponent<NCHealthSystem>()->CurrentHp = 1;
    DamageObjectNC d = blow(by);
    d.knockDown = true;
    ai(e)->Hit(d);
    EXPECT_TRUE(ai(e)->isDead);
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::DEATH);
    EXPECT_EQ(e->layer, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(EnemyManagerNC::enemyList.empty());
    frames(5);
    EXPECT_EQ(ai(e)->enemyState, UNITSTATENC::DEATH);  // it stays dead, not idle
    ai(e)->Hit(blow(by));  // a hit after death (a projectile, say)
    EXPECT_EQ(removed, 1);
    // A Ref turns false once its object is destroyed. The plain pointer `e` would not show that
    // and must not be used after the wait.
    vp::Ref<vp::SceneObject> gone = e;
    seconds(4.2);
    EXPECT_FALSE(gone);  // 2 s down, 2 s of flicker
}

TEST_F(BrawlEnemy, AHitBoxSkipsAUnitDestroyedThisFrame) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {-1.0f, 0, 0});
    frames(2);
    auto* combat = p->getComponent<PlayerCombatNC>();
    // Raises the input event directly, so that a punch is under way when CheckForHit() is called
    // below.
    NCInputManager::onInputEvent.raise("Punch", NCBUTTONSTATE::PRESS);
    // Destroyed before the check and with no frame between, so the hit box meets a unit that is
    // already on its way out.
    vp::engine().destroy(e);
    combat->CheckForHit();  // the hit frame in the same frame
    frames(2);
    // An exception during the check would leave "threw" in the log, so its absence is the result
    // tested here.
    EXPECT_FALSE(vp::log::contains("threw"));
}

TEST_F(BrawlEnemy, AnEmptyNamesFileGivesNoName) {
    const auto dir = std::filesystem::temp_directory_path() / "brawl_names";
    std::filesystem::create_directories(dir / "resources");
    // Only line ends, one of them with a carriage return: a line holding nothing but that must not
    // pass for a name.
    std::ofstream(dir / "resources" / "Blank.txt") << "\n\r\n\n";
    std::ofstream(dir / "resources" / "One.txt") << "\n\nRook\n";
    vp::resources().setContentDir(dir.string());
    // Both texts have to be loaded while the content folder points at the temporary one. The
    // folder is then put back, and the lookups further down rely on the texts staying loaded.
    ASSERT_NE(vp::resources().loadText("Blank"), nullptr);
    ASSERT_NE(vp::resources().loadText("One"), nullptr);
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    ai(e)->enemyNamesList = "Blank";
    EXPECT_EQ(ai(e)->GetRandomName(), "");
    ai(e)->enemyNamesList = "One";
    // The file holds a single name between blank lines, so the random choice has one possible
    // outcome.
    EXPECT_EQ(ai(e)->GetRandomName(), "Rook");
    ai(e)->enemyNamesList = "";
    EXPECT_EQ(ai(e)->GetRandomName(), "");
    EXPECT_TRUE(vp::log::contains("no list of names was found"));
}

TEST_F(BrawlEnemy, TheThrowersBottleFliesAndHitsThePrisoner) {
    vp::SceneObject* p = prisoner({-3.5f, 0, 0});
    vp::SceneObject* e = enemy("BrawlThrower", {0, 0, 0}, true);
    bool flew = false;
    // Stops at the first loss of health, or after 300 frames, so a throw that never lands fails
    // the checks below and does not hang the test.
    for (int i = 0; i < 300 && hp(p) == 80; ++i) {
        frames(1);
        // Looked for in each frame and remembered, because the bottle need not exist any more when
        // the loop ends.
        flew = flew || vp::engine().find("Bottle") != nullptr;
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(hp(p), 78);  // the throw's damage
    EXPECT_EQ(ai(e)->lastAttack->animTrigger, "EnemyThrow");
}

// --- The registry and the AI ---

TEST_F(BrawlEnemy, ThreeEngageAndTheFourthStepsInWhenOneDies) {
    prisoner({0, 0, 0});
    std::vector<vp::SceneObject*> es;
    // Places them at -3, -4, -5, -6 and -7, so their order in the list is also their order of
    // distance from the prisoner.
    for (int i = 0; i < 5; ++i) es.push_back(enemy("BrawlRusher", {-3.0f - i, 0, 0}, true));
    frames(2);
    EnemyManagerNC::SetEnemyTactics();
    // Skips the dead, so the list gets shorter when one dies and the rest keep their order.
    const auto tactics = [&] {
        std::vector<ENEMYTACTICNC> t;
        for (auto* e : es)
            if (!ai(e)->isDead) t.push_back(ai(e)->enemyTactic);
        return t;
    };
    using T = ENEMYTACTICNC;
    EXPECT_EQ(tactics(), (std::vector<T>{T::ENGAGE, T::ENGAGE, T::ENGAGE, T::KEEPMEDIUMDISTANCE, T::KEEPMEDIUMDISTANCE}));
    // One of the three dies in the middle of its attack.
    ai(es[1])->ATTACK();
    es[1]->getComponent<NCHealthSystem>()->SubstractHealth(100);
    // The test does not call SetEnemyTactics() again: the death itself has to hand the free place
    // on. The enemy at -6, fourth until now, becomes the third to engage.
    EXPECT_EQ(tactics(), (std::vector<T>{T::ENGAGE, T::ENGAGE, T::ENGAGE, T::KEEPMEDIUMDISTANCE}));
    seconds(1.5);  // its pending "Ready" was cancelled with it
    EXPECT_EQ(ai(es[1])->enemyState, UNITSTATENC::DEATH);
}

TEST_F(BrawlEnemy, HittingAWaitingEnemyMakesItEngage) {
    vp::SceneObject* by = vp::engine().createObject("By");
    std::vector<vp::SceneObject*> es;
    for (int i = 0; i < 4; ++i) es.push_back(enemy("BrawlRusher", {-3.0f - i, 0, 0}));
    frames(2);
    EnemyManagerNC::SetEnemyTactics();
    // The fourth enemy is the one left waiting when three engage.
    ai(es[3])->Hit(blow(by));
    EXPECT_EQ(ai(es[3])->enemyTactic, ENEMYTACTICNC::ENGAGE);
    // The struck enemy takes a place that another must give up, here the first one's.
    EXPECT_EQ(ai(es[0])->enemyTactic, ENEMYTACTICNC::KEEPMEDIUMDISTANCE);
}

TEST_F(BrawlEnemy, RangesAlongXAndInDepth) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    // Stands at the origin, so each position in the table is also the distance to the target.
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0});
    frames(1);
    struct Case {
        vp::Vec3 at;
        RANGENC range;
    } cases[] = {{{1.2f, 0, 0.5f}, RANGENC::ATTACKRANGE}, {{1.2f, 0, 1.5f}, RANGENC::CLOSERANGE},
                 {{2.5f, 0, 0}, RANGENC::CLOSERANGE}, {{3.5f, 0, 0}, RANGENC::MIDRANGE}, {{6, 0, 0}, RANGENC::FARRANGE}};
    // Depth counts on its own: 1.2 along is attack range at a depth of 0.5 but only close range at
    // 1.5.
    for (const Case& c : cases) {
        p->transform().setPosition(c.at);
        EXPECT_EQ(ai(e)->GetDistanceToTarget(), c.range) << c.at.x << "," << c.at.z;
    }
}

TEST_F(BrawlEnemy, AnEnemySpotsThePlayerOnlyWithinSight) {
    // 12 away is out of sight and 9 is within it, so the limit lies between the two.
    vp::SceneObject* p = prisoner({-12, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {0, 0, 0}, true);
    seconds(1);
    EXPECT_FALSE(ai(e)->targetSpotted);
    EXPECT_NEAR(e->transform().position().x, 0, 0.05);
    p->transform().setPosition({-9, 0, 0});
    seconds(1);
    EXPECT_TRUE(ai(e)->targetSpotted);
    EXPECT_LT(e->transform().position().x, -0.5f);  // walking at the player
}

TEST_F(BrawlEnemy, AfterThePlayersDeathNobodyAttacks) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {-1.2f, 0, 0}, true);
    seconds(0.5);
    // Emptied first, so that the single point taken on the next line is what brings on the death.
    p->getComponent<NCHealthSystem>()->CurrentHp = 0;
    p->getComponent<NCHealthSystem>()->SubstractHealth(1);
    EXPECT_TRUE(EnemyManagerNC::enemyList.empty());
    const int hpAfter = hp(p);
    for (int i = 0; i < 100; ++i) {
        frames(1);
        // Checked in each of the 100 frames, because an attack that began and ended between two
        // checks would otherwise slip through.
        ASSERT_EQ(ai(e)->enemyState, UNITSTATENC::IDLE);
    }
    EXPECT_EQ(hp(p), hpAfter);
}

// --- The bridge and the pickups ---

TEST_F(BrawlEnemy, APushEasesOutAlongTheFacingSide) {
    vp::SceneObject* p = prisoner({0, 0.0f, 0});
    frames(2);
    auto* bridge = p->getComponent<UnitAnimatorNC>();
    auto* body = p->getComponent<vp::Rigidbody>();
    // Right is world -X, as the negative speeds below show.
    bridge->SetDirection(DIRECTIONNC::Right);
    bridge->AddForce(1.5f);
    std::vector<float> vx;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        vx.push_back(body->velocity().x);
    }
    EXPECT_NEAR(vx.front(), -1.5f, 0.25f);
    // Both speeds are negative, so the smaller one is the faster: -1.5 at first, nearer to 0 by
    // the sixth frame.
    EXPECT_LT(vx.front(), vx[5]);             // slowing
    EXPECT_NEAR(vx.back(), 0.0f, 0.3f);       // near the vertical speed at the end
    EXPECT_LT(p->transform().position().x, -0.05f);
}

TEST_F(BrawlEnemy, AHealthPickupIsTakenEvenAtFullHealth) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::SceneObject* item = vp::engine().createObject("Medkit");
    item->transform().setPosition({3, 0.3f, 0});
    item->addComponent<HealthPickupNC>()->RestoreHP = 10;
    vp::Ref<vp::SceneObject> ref = item;
    frames(2);
    // Still there with the prisoner 3 away; the move below brings it to 0.5.
    EXPECT_TRUE(ref);
    p->transform().setPosition({2.5f, 0, 0});
    frames(2);
    EXPECT_FALSE(ref);
    // Already full at 80, so the 10 points add nothing, yet the item is used up.
    EXPECT_EQ(hp(p), 80);
}

TEST_F(BrawlEnemy, AWeaponPickupTellsThePlayerOnceEachWay) {
    vp::SceneObject* p = prisoner({3, 0, 0});
    auto* probe = p->addComponent<ItemProbe>();
    vp::SceneObject* item = vp::engine().createObject("Pipe");
    auto* pickup = item->addComponent<WeaponPickupNC>();
    pickup->weapon.weaponName = "Pipe";
    frames(1);
    // The counts are running totals. Going in to 0.5 gives the first message, and 0.2 and 1.0 add
    // none because the prisoner is still in range. 1.5 gives the one for leaving, and coming back
    // to 0.9 counts as a new arrival.
    struct Step {
        float x;
        int in, out;
    } steps[] = {{2, 0, 0}, {0.5f, 1, 0}, {0.2f, 1, 0}, {1.0f, 1, 0}, {1.5f, 1, 1}, {3, 1, 1}, {0.9f, 2, 1}};
    for (const Step& s : steps) {
        p->transform().setPosition({s.x, 0, 0});
        frames(2);
        EXPECT_EQ(probe->inRange, s.in) << s.x;
        EXPECT_EQ(probe->outOfRange, s.out) << s.x;
    }
    // Holds because the last step ended in range; a table that ended outside would break this
    // line.
    EXPECT_EQ(p->getComponent<PlayerCombatNC>()->itemInRange.get(), item);
    vp::Ref<vp::SceneObject> ref = item;
    pickup->OnPickup(p);
    frames(1);
    auto* combat = p->getComponent<PlayerCombatNC>();
    // Fatal, since the next line reads through the current weapon.
    ASSERT_TRUE(combat->carriesWeapon());
    EXPECT_EQ(combat->GetCurrentWeapon()->weaponName, "Pipe");
    EXPECT_FALSE(ref);
}

TEST_F(BrawlEnemy, LandingParticlesAreReused) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    frames(1);
    auto* bridge = p->getComponent<UnitAnimatorNC>();
    bridge->Land();
    // Taken after the first landing, so the copy made for it is already in the count and a second
    // copy would raise it.
    const size_t copies = vp::engine().findObjectsOfType<vp::ParticleEffect>(true).size();
    seconds(1);  // the effect switched itself off
    bridge->Land();
    EXPECT_EQ(vp::engine().findObjectsOfType<vp::ParticleEffect>(true).size(), copies);
    EXPECT_TRUE(PlayerCombatNC::isSpecialAttack);
}

}  // namespace
}  // namespace vorthane::brawl_test
