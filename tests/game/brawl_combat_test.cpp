// The prisoner's combat on the test stage, through its on-screen buttons: combos and their
// window, queued continuations, empty slots, the jump kick; and the hits it takes.
#include "brawl/hud/fight_hud_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl_test_support.h"
#include "platform/reflect/registry.h"

namespace vorthane::brawl_test {

// Counts the attacks that land on it.
class HitDummy : public vp::Behaviour, public IDamagableNC {
public:
    int hits = 0;
    // Ignores the blow's contents: a test asks how often an attack landed, not how hard.
    void Hit(DamageObjectNC) override { ++hits; }
};
VP_REGISTER(HitDummy) { type.base<vp::Behaviour>(); }

namespace {

class BrawlCombat : public BrawlTest {
protected:
    void SetUp() override {
        BrawlTest::SetUp();
        stage = openStage();
        ASSERT_NE(stage, nullptr);
        // The stage's own wave stays out: each test places what it needs.
        vp::engine().findByPath("BrawlTestStage/Wave")->setActive(false);
        player = vp::engine().findByPath("BrawlTestStage/Prisoner");
        combat = player->getComponent<PlayerCombatNC>();
        state = player->getComponent<UnitStateNC>();
        // The designed combo timing: attacks of 1 s, a further 0.5 s to chain.
        for (auto* list : {&combat->PunchCombo, &combat->KickCombo})
            for (DamageObjectNC& d : *list) {
                // With 1 s of attack and 0.5 s of grace, a press chains until 1.5 s after the one
                // before it. The waits of 1.1, 1.2 and 1.6 s in the tests below are chosen around
                // these two limits, so changing either value means revisiting them.
                d.duration = 1;
                d.comboResetTime = 0.5f;
            }
        frames(5);
    }
    // A target on the enemy layer `dx` in front of the prisoner (it faces world -X).
    HitDummy* dummy(float dx = 1.0f) {
        vp::SceneObject* o = vp::engine().createObject("Dummy");
        o->layer = 9;
        // In front is world -X, hence -dx. The lift of 0.9 is half the box's height of 1.8.
        o->transform().setPosition(player->transform().position() + vp::Vec3(-dx, 0.9f, 0));
        o->transform().setLocalScale({0.5f, 1.8f, 0.5f});
        o->addComponent<vp::BoxCollider>();
        return o->addComponent<HitDummy>();
    }
    // Goes through the driver's click command on the stage's canvas, so a test takes the same path
    // as a tap on the button.
    void press(const char* button) { line(std::string("click BrawlTestStage/Canvas/") + button); }
    // Runs until `s` seconds after the press that began at `start`.
    void until(double start, double s) { seconds(start + s - now()); }

    // SetUp() fills these in again on each call. A test that restarts the stage must use them
    // afresh and drop any object pointer taken before the restart.
    vp::SceneObject* stage = nullptr;
    vp::SceneObject* player = nullptr;
    PlayerCombatNC* combat = nullptr;
    UnitStateNC* state = nullptr;
};

TEST_F(BrawlCombat, APressInsideTheWindowChainsAndOneOutsideRestarts) {
    struct Case {
        double after;
        int position;
    } cases[] = {{1.2, 1}, {1.6, 0}};
    // 1.2 s lies between the attack's end at 1 s and the window's end at 1.5 s; 1.6 s lies beyond
    // both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Starts each case on a new stage. The framework has already called SetUp() once and will
        // call TearDown() at the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        HitDummy* target = dummy();
        const double start = now();
        press("PunchButton");
        EXPECT_EQ(state->currentState, UNITSTATENC::PUNCH);
        until(start, c.after);
        EXPECT_EQ(state->currentState, UNITSTATENC::IDLE);  // the first attack ended at 1 s
        EXPECT_EQ(target->hits, 1);
        press("PunchButton");
        // Positions count from 0, so 1 is the second entry of the list and 0 a fresh chain.
        EXPECT_EQ(combat->comboPosition(), c.position);
    }
}

TEST_F(BrawlCombat, AQueuedContinuationNeedsTheFirstToHaveHit) {
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget ? "hit" : "miss");
        TearDown();
        SetUp();
        // The presses and their times are the same in both rounds; the target alone decides
        // whether the queued punch follows.
        if (withTarget) dummy();
        const double start = now();
        press("PunchButton");
        seconds(0.3);
        press("PunchButton");  // queued during the first punch
        // Just past the first punch's end at 1 s. A queued punch would have begun there and still
        // be running, so the state tells whether it came.
        until(start, 1.1);
        EXPECT_EQ(state->currentState, withTarget ? UNITSTATENC::PUNCH : UNITSTATENC::IDLE);
        EXPECT_EQ(combat->comboPosition(), withTarget ? 1 : 0);
    }
}

TEST_F(BrawlCombat, AnEmptySlotIsSkippedAndTheLastEntryQueuesNothing) {
    dummy();
    // Only the trigger is blanked: the slot stays in the list, so the positions after it do not
    // shift.
    combat->PunchCombo[1].animTrigger = "";
    const double start = now();
    press("PunchButton");
    until(start, 1.2);
    press("PunchButton");  // in the window: the chain moves to the empty slot and stops there
    EXPECT_EQ(state->currentState, UNITSTATENC::IDLE);
    EXPECT_EQ(combat->comboPosition(), 1);

    combat->PunchCombo[1].animTrigger = "Punch2";
    // Well past the 0.5 s of grace, so the next press starts from position 0 whatever the chain
    // did before.
    seconds(2);
    press("PunchButton");  // a fresh chain
    seconds(1.1);
    press("PunchButton");
    seconds(1.1);
    press("PunchButton");
    ASSERT_EQ(combat->comboPosition(), 2);  // the last entry
    seconds(0.2);
    press("PunchButton");  // during the last entry: nothing is queued
    // That makes 1.2 s since the last entry began: its attack is over, yet the window is still
    // open. The press below therefore shows that a finished combo wraps to 0 even inside the
    // window.
    seconds(1.0);
    EXPECT_EQ(state->currentState, UNITSTATENC::IDLE);
    press("PunchButton");
    EXPECT_EQ(combat->comboPosition(), 0);
}

TEST_F(BrawlCombat, AKickInAPunchsWindowTakesTheNextPositionOfTheKickList) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        TearDown();
        SetUp();
        combat->resetComboChainOnChangeCombo = reset;
        dummy();
        const double start = now();
        press("PunchButton");
        until(start, 1.2);
        press("KickButton");
        EXPECT_EQ(state->currentState, UNITSTATENC::KICK);
        // The two lists share one position. The punch was at 0, so the kick takes entry 1 of
        // KickCombo, unless changing combo resets the chain.
        EXPECT_EQ(combat->comboPosition(), reset ? 0 : 1);
    }
}

TEST_F(BrawlCombat, AJumpKickHitsEachTargetOnce) {
    HitDummy* target = dummy(0.7f);
    press("JumpButton");
    // Lets the jump get under way, so that the punch button means a jump kick and not a standing
    // punch.
    frames(3);
    press("PunchButton");
    EXPECT_EQ(state->currentState, UNITSTATENC::JUMPKICK);
    seconds(1.5);
    EXPECT_EQ(target->hits, 1);
    EXPECT_NE(state->currentState, UNITSTATENC::JUMPKICK);  // the landing ended it
}

TEST_F(BrawlCombat, TheStagesKeysPlayBesideTheButtons) {
    line("key down J");
    line("key up J");
    EXPECT_EQ(state->currentState, UNITSTATENC::PUNCH);
    // Outlasts the 1 s punch, so the guard is asked for from idle.
    seconds(1.2);
    line("key down L");
    frames(1);
    EXPECT_EQ(state->currentState, UNITSTATENC::DEFEND);
    line("key up L");
    frames(1);
    EXPECT_EQ(state->currentState, UNITSTATENC::IDLE);
}

TEST_F(BrawlCombat, TheHudCountsTheCombosBlowsAndShowsHealth) {
    dummy();
    press("PunchButton");
    seconds(0.3);
    press("PunchButton");  // queued: it follows when the first ends
    // Now 1.6 s after the first press: the queued punch began at about 1 s and has had time to
    // land.
    seconds(1.3);
    EXPECT_EQ(line("text BrawlTestStage/Canvas/Combo"), "ok \"2 HITS  4 DMG\"");
    seconds(2);
    EXPECT_EQ(line("text BrawlTestStage/Canvas/Combo"), "ok \"\"");
    player->getComponent<NCHealthSystem>()->AddHealth(-20);
    // The prisoner starts with 80, so losing 20 leaves 60 / 80 = 0.75.
    EXPECT_EQ(line("fill BrawlTestStage/Canvas/HealthBack/Fill"), "ok 0.75");
}

// --- The hits the prisoner takes ---

class BrawlPlayerHits : public BrawlCombat {
protected:
    // A blow from an attacker standing `dx` along world X from the prisoner.
    DamageObjectNC blow(float dx, int damage = 2) {
        // Makes a new attacker for each blow, because the side it comes from is read from where
        // the attacker stands. The prisoner faces -X, so a negative dx is a blow from the front.
        vp::SceneObject* attacker = vp::engine().createObject("Attacker");
        attacker->transform().setPosition(player->transform().position() + vp::Vec3(dx, 0, 0));
        DamageObjectNC d(damage, attacker);
        return d;
    }
    int hp() const { return player->getComponent<NCHealthSystem>()->CurrentHp; }
};

TEST_F(BrawlPlayerHits, AHitTooSoonAfterTheLastIsIgnored) {
    const int before = hp();
    combat->Hit(blow(-1));
    seconds(0.1);
    combat->Hit(blow(-1));
    // One blow's 2 points and not 4: the second came 0.1 s after the first.
    EXPECT_EQ(hp(), before - 2);
}

TEST_F(BrawlPlayerHits, TheThirdQuickHitKnocksDownAndAPauseRestartsTheSeries) {
    for (int i = 0; i < 3; ++i) {
        combat->Hit(blow(-1, 1));
        // Long enough for the next hit to count, short enough for it to belong to the same series.
        seconds(0.5);
        if (i < 2) {
            EXPECT_EQ(state->currentState, UNITSTATENC::IDLE) << i;
        }
    }
    EXPECT_EQ(state->currentState, UNITSTATENC::KNOCKDOWN);
    seconds(4);
    EXPECT_EQ(state->currentState, UNITSTATENC::IDLE);  // got up
    seconds(2.1);
    combat->Hit(blow(-1, 1));
    // 1 and not 4: the long wait has closed the earlier series.
    EXPECT_EQ(combat->hitSeries(), 1);
}

TEST_F(BrawlPlayerHits, DefendingBlocksWhatComesFromTheFront) {
    struct Case {
        const char* what;
        float dx;
        bool fromBehindToo, override_;
        bool blocked;
    } cases[] = {
        {"from the front", -1, false, false, true},
        {"from behind", 1, false, false, false},
        {"from behind, blocking all round", 1, true, false, true},
        {"a blow that cannot be blocked", -1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        combat->blockAttacksFromBehind = c.fromBehindToo;
        // Press holds the button down until the release below, where click would let go at once.
        // The guard lasts only while it is held.
        line("press BrawlTestStage/Canvas/DefendButton");
        frames(2);
        ASSERT_EQ(state->currentState, UNITSTATENC::DEFEND);
        const int before = hp();
        DamageObjectNC d = blow(c.dx);
        d.DefenceOverride = c.override_;
        combat->Hit(d);
        EXPECT_EQ(hp(), c.blocked ? before : before - 2);
        line("release BrawlTestStage/Canvas/DefendButton");
    }
}

TEST_F(BrawlPlayerHits, NoHitsInTheImmuneStates) {
    for (UNITSTATENC s : {UNITSTATENC::USEWEAPON, UNITSTATENC::ATTACK, UNITSTATENC::PICKUPITEM, UNITSTATENC::KNOCKDOWN,
                          UNITSTATENC::STANDUP}) {
        // Sets the state directly, without playing what leads to it, so each round tests the state
        // alone.
        state->currentState = s;
        const int before = hp();
        combat->Hit(blow(-1));
        EXPECT_EQ(hp(), before) << static_cast<int>(s);
        // Spaces the rounds out, since a hit close after another can be ignored for that reason
        // alone.
        seconds(0.3);
    }
}

TEST_F(BrawlPlayerHits, TheSpecialAttackWorksOnceUntilTheNextHit) {
    press("SpecialButton");
    // The flag belongs to the class and not to this prisoner, so it is read without an instance.
    EXPECT_TRUE(PlayerCombatNC::isSpecialAttack);
    EXPECT_EQ(vp::engine().findByPath("BrawlTestStage/Prisoner")->getComponent<vp::Animator>()->currentStateName(), "Special1");
    seconds(1);
    combat->Hit(blow(-1, 1));
    EXPECT_FALSE(PlayerCombatNC::isSpecialAttack);
}

TEST_F(BrawlPlayerHits, DeathStopsTheEnemiesAndIsFinal) {
    player->getComponent<NCHealthSystem>()->CurrentHp = 1;
    // The damage of 5 is more than the 1 point left, so this also covers a blow that overshoots
    // zero.
    combat->Hit(blow(-1, 5));
    EXPECT_TRUE(combat->dead());
    EXPECT_TRUE(player->getComponent<PlayerMovementNC>()->dead());
    EXPECT_TRUE(EnemyManagerNC::enemyList.empty());
    press("PunchButton");
    EXPECT_NE(state->currentState, UNITSTATENC::PUNCH);
}

}  // namespace
}  // namespace vorthane::brawl_test
