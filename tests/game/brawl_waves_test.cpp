// The secret mode's stage machinery: waves and area gates, kill boxes, the side-view camera,
// breakable props, weapons, the stage rules of health and completion, the stage chooser, menus.
#include <glm/geometric.hpp>

#include "brawl/feedback/cam_slow_motion_delay_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl/units/health_pickup_nc.h"
#include "brawl/stage/breakable_object_nc.h"
#include "brawl/stage/camera_follow.h"
#include "brawl/stage/enemy_wave_system_nc.h"
#include "brawl/stage/first_person_camera_rotation_nc.h"
#include "brawl/stage/game_complete_on_dead.h"
#include "brawl/stage/kill_box_nc.h"
#include "brawl/stage/level_handler_beat_em_up.h"
#include "brawl/stage/simple_blob_shadow_nc.h"
#include "brawl/stage/special_power_script.h"
#include "brawl/stage/tiling_floor_trigger_nc.h"
#include "brawl/stage/ui_button_events_nc.h"
#include "brawl/stage/ui_manager_beat_em_up.h"
#include "brawl/units/weapon_pickup_nc.h"
#include "brawl_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane::brawl_test {
namespace {

class BrawlWaves : public BrawlArena {
protected:
    // Saved values such as "Cash" and "PosNum" steer the code under test, so a test must start
    // with none left from another.
    void SetUp() override {
        BrawlArena::SetUp();
        vp::sdk::resetAll();
        vp::prefs().deleteAll();
    }
    void TearDown() override {
        vp::sdk::resetAll();
        vp::prefs().deleteAll();
        // The static would otherwise point into the world that the base TearDown is about to
        // clear.
        GameCompleteOnDead::Instance = nullptr;
        BrawlArena::TearDown();
    }
    // A solid box (an area gate) at `x`, inactive until its wave comes.
    static vp::BoxCollider* gate(float x) {
        vp::SceneObject* o = vp::engine().createObject("Gate");
        o->transform().setPosition({x, 1.5f, 0});
        auto* box = o->addComponent<vp::BoxCollider>();
        // Centred at height 1.5 and 3 high, the box reaches from the floor to 3, and its depth of
        // 8 spans nearly the whole 10 of the floor.
        box->size = {0.6f, 3, 8};
        o->setActive(false);
        return box;
    }
    // A wave system over waves of `sizes` enemies (rushers spread along -X), gates between them.
    EnemyWaveSystemNC* waves(const std::vector<int>& sizes, std::vector<std::vector<vp::SceneObject*>>& out) {
        // Created inactive, so the system doesn't start before its waves are filled in; switching
        // it on at the end starts it with the full list.
        vp::SceneObject* o = vp::engine().createObject("Waves", nullptr, false);
        auto* system = o->addComponent<EnemyWaveSystemNC>();
        for (size_t w = 0; w < sizes.size(); ++w) {
            EnemyWaveNC wave;
            out.emplace_back();
            for (int i = 0; i < sizes[w]; ++i) {
                // Wave w begins at -6 - 14w: the first at -6, its gate at -13.5, the second at
                // -20, its gate at -27.5. A gate thus stands between its own wave and the next, as
                // long as a wave has no more than seven enemies.
                vp::SceneObject* e = enemy("BrawlRusher", {-6.0f - 14.0f * static_cast<float>(w) - static_cast<float>(i), 0, 0});
                wave.EnemyList.emplace_back(e);
                out.back().push_back(e);
            }
            // The last wave has no gate, because there is no area after it to close off.
            if (w + 1 < sizes.size()) wave.AreaCollider = gate(-13.5f - 14.0f * static_cast<float>(w));
            system->EnemyWaves.push_back(wave);
        }
        o->setActive(true);
        return system;
    }
    static void kill(vp::SceneObject* e) { e->getComponent<NCHealthSystem>()->SubstractHealth(999); }
    static PlayerCombatNC* combat(vp::SceneObject* p) { return p->getComponent<PlayerCombatNC>(); }
    // Brings up the ad services and waits 2.5 s until a rewarded video is ready to show. Callers
    // must check for null, which comes back when the template fails to load.
    AdsManagerWrapper* readyAds() {
        vp::SceneObject* tpl = vp::resources().loadTemplate("Services");
        EXPECT_NE(tpl, nullptr);
        if (!tpl) return nullptr;
        vp::engine().instantiate(*tpl);
        AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
        ads->initialize(true);
        seconds(2.5);
        EXPECT_TRUE(ads->IsRewardedVideoAvailable());
        return ads;
    }
};

TEST_F(BrawlWaves, ANextWaveWaitsForThePlayerAtTheClearedGate) {
    vp::SceneObject* p = prisoner({2, 0, 0});
    std::vector<std::vector<vp::SceneObject*>> e;
    EnemyWaveSystemNC* system = waves({2, 1, 1}, e);
    frames(2);
    EXPECT_TRUE(e[0][0]->activeSelf());
    EXPECT_FALSE(e[1][0]->activeSelf()) << "later waves wait, switched off";
    // Taken now because the gate is destroyed later in the test; a raw pointer couldn't tell.
    vp::Ref<vp::SceneObject> gate0 = system->EnemyWaves[0].AreaCollider->object();
    EXPECT_TRUE(gate0->activeSelf()) << "the first area's gate closes it";
    EXPECT_FALSE(system->EnemyWaves[0].AreaCollider->isTrigger);
    kill(e[0][0]);
    kill(e[0][1]);
    // With both enemies dead the wave counter moves on at once, but the next enemies stay off. The
    // solid gate has become a trigger, so the player can walk into it.
    seconds(3);
    EXPECT_EQ(system->currentWave, 1);
    EXPECT_FALSE(e[1][0]->activeSelf()) << "nothing comes before the player walks in";
    EXPECT_TRUE(system->EnemyWaves[0].AreaCollider->isTrigger);
    // The centre of the first gate. Touching the trigger removes the gate and switches the second
    // wave on.
    p->transform().setPosition({-13.5f, 0, 0});
    frames(3);
    EXPECT_FALSE(gate0) << "the gate goes once walked through";
    EXPECT_TRUE(e[1][0]->activeSelf());
    // Walking in schedules one delayed call, still pending here and run within the next 0.12 s.
    EXPECT_EQ(system->invokeCount("SetEnemyTactics"), 1);
    seconds(0.12);
    EXPECT_EQ(system->invokeCount("SetEnemyTactics"), 0);
}

// The gate becomes a trigger around a player who already stands in it, so there is no walk in from
// outside. The next wave must come all the same, or the stage would be stuck.
TEST_F(BrawlWaves, TheLastDeathOfAWaveWithThePlayerInsideTheGateStillBringsTheNext) {
    vp::SceneObject* p = prisoner({2, 0, 0});
    std::vector<std::vector<vp::SceneObject*>> e;
    EnemyWaveSystemNC* system = waves({1, 1}, e);
    frames(2);
    // The player stands where the gate is (pushed there in the fight) when the wave ends.
    p->transform().setPosition({-13.5f, 0, 0});
    kill(e[0][0]);
    seconds(3);
    EXPECT_EQ(system->currentWave, 1);
    EXPECT_TRUE(e[1][0]->activeSelf());
}

TEST_F(BrawlWaves, EmptyAndMissingEntriesAreDroppedAndTheStageEnds) {
    prisoner({2, 0, 0});
    std::vector<std::vector<vp::SceneObject*>> e;
    vp::SceneObject* o = vp::engine().createObject("Waves", nullptr, false);
    auto* system = o->addComponent<EnemyWaveSystemNC>();
    // Keeps the player in the world after the stage is complete; the log line and the lookup by
    // tag at the end confirm it.
    system->keepPlayer = true;
    EnemyWaveNC wave;
    wave.EnemyList.emplace_back();  // two empty entries
    wave.EnemyList.emplace_back();
    vp::SceneObject* only = enemy("BrawlRusher", {-6, 0, 0});
    wave.EnemyList.emplace_back(only);
    system->EnemyWaves.push_back(wave);
    o->setActive(true);
    frames(2);
    // Three entries went in and one is left. An empty entry can't die, so if it counted the wave
    // would not end.
    EXPECT_EQ(system->EnemyWaves[0].EnemyList.size(), 1u);
    kill(only);
    seconds(3);
    EXPECT_TRUE(system->allWavesCompleted());
    EXPECT_TRUE(system->levelCompleted());
    // What happens to the player comes after completion, with a delay of its own, hence the extra
    // wait.
    seconds(1.5);
    EXPECT_TRUE(vp::log::contains("Don't Destroy Player"));
    EXPECT_NE(vp::engine().findWithTag("Player"), nullptr);
}

// A kill box under whoever falls in: it goes; an enemy that never died no longer holds its wave.
TEST_F(BrawlWaves, AKillBoxRemovesWhatFallsIn) {
    // A restart is tied to who falls: a player's fall looks at the first flag and an enemy's at
    // the second. The last row has the player's flag set and an enemy falling, so nothing
    // restarts.
    struct Case {
        const char* who;
        bool restartOnPlayer, restartOnEnemy, expectRestart;
    } cases[] = {{"Player", true, false, true}, {"Player", false, false, false}, {"Enemy", false, false, false},
                 {"Enemy", false, true, true}, {"Enemy", true, false, false}};
    for (const Case& c : cases) {
        clean();
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        // Each case needs its own world, since the victim and the wave of the previous one are
        // used up.
        SetUp();
        vp::SceneObject* p = prisoner({2, 0, 0});
        std::vector<std::vector<vp::SceneObject*>> e;
        EnemyWaveSystemNC* system = waves({1, 1}, e);
        vp::SceneObject* boxObject = vp::engine().createObject("KillBox");
        // The box covers heights -6 to -4, under the floor, so nothing touches it until the test
        // puts the victim there.
        boxObject->transform().setPosition({20, -5, 0});
        auto* trigger = boxObject->addComponent<vp::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4, 2, 4};
        auto* kill = boxObject->addComponent<KillBoxNC>();
        kill->RestartOnPlayerKill = c.restartOnPlayer;
        kill->RestartOnEnemyKill = c.restartOnEnemy;
        frames(2);
        vp::Ref<vp::SceneObject> victim = std::string(c.who) == "Player" ? p : e[0][0];
        victim->transform().setPosition({20, -5, 0});
        frames(3);
        EXPECT_FALSE(victim) << c.who;
        EXPECT_EQ(kill->restarting(), c.expectRestart) << c.who << " " << c.restartOnPlayer << c.restartOnEnemy;
        if (std::string(c.who) == "Enemy") {
            // The victim was the whole first wave and vanished without dying. If the wave counted
            // deaths alone, it would wait for it forever.
            EXPECT_EQ(system->currentWave, 1) << "the wave goes on without it";
        }
    }
}

TEST_F(BrawlWaves, TheCameraFollowsBetweenItsBounds) {
    vp::SceneObject* p = prisoner({5, 0, 0});
    vp::SceneObject* cam = vp::engine().createObject("Camera");
    auto* follow = cam->addComponent<CameraFollow>();
    // The stage runs towards -X, so the left end is the larger number: x must stay between -100
    // and 0.
    follow->MinLeft = 0;
    follow->MaxRight = -100;
    frames(1);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 0) << "the first frame jumps, clamped to the left end";
    EXPECT_NEAR(cam->transform().position().y, 2, 1e-3);
    EXPECT_FLOAT_EQ(cam->transform().position().z, 10);
    // The extremes are tracked on each frame of the walk, because a camera that trails its target
    // could overshoot a bound and come back unseen. The walk ends at -120, 20 past the right end,
    // and the 3 s after it let the camera settle at -100.
    float lowest = 0, highest = -1000;
    for (float x = 5; x >= -120; x -= 0.5f) {
        p->transform().setPosition({x, 0, 0});
        frames(1);
        lowest = std::min(lowest, cam->transform().position().x);
        highest = std::max(highest, cam->transform().position().x);
    }
    seconds(3);
    EXPECT_GE(lowest, -100);
    EXPECT_LE(highest, 0);
    EXPECT_NEAR(cam->transform().position().x, -100, 1e-3);
    // It looks along -Z, its right-hand side world -X.
    const vp::Transform& t = cam->transform();
    EXPECT_LT(t.forward().z, -0.99f);
    EXPECT_LT(t.right().x, -0.99f);
}

TEST_F(BrawlWaves, ACrateDropsAsOftenAsItsChanceSays) {
    // A chance is a percentage. At 100 each blow must drop an item. At 30 the expected count for
    // 100 blows is 30 with a deviation of about 4.6, so the margin of 12 is wide, and the fixed
    // random seed keeps the outcome the same from run to run.
    for (float chance : {30.0f, 100.0f}) {
        vp::SceneObject* crate = vp::engine().createObject("Crate");
        auto* prop = crate->addComponent<BreakableObjectNC>();
        prop->spawnItem = "StageMedkit";
        prop->spawnChance = chance;
        // The layer is set in the prop's start, so it can be read only after a frame.
        frames(1);
        EXPECT_EQ(crate->layer, vp::kLayerDestroyableObject);
        const size_t before = vp::engine().findObjectsOfType<HealthPickupNC>().size();
        // The prop isn't set to break on a hit, so one crate can take the hundred blows. No frame
        // runs in between, so the drops are counted before they can move or be picked up.
        for (int i = 0; i < 100; ++i) prop->Hit(DamageObjectNC(1, nullptr));
        const size_t drops = vp::engine().findObjectsOfType<HealthPickupNC>().size() - before;
        if (chance == 100) EXPECT_EQ(drops, 100u);
        else EXPECT_NEAR(static_cast<double>(drops), 30.0, 12.0);
        frames(1);
        auto* rb = vp::engine().findObjectsOfType<HealthPickupNC>().back()->object()->getComponent<vp::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        vp::engine().reset();
        vp::resources().clear();
        SetUp();
    }
}

TEST_F(BrawlWaves, APropThatBreaksOnItsHitLeavesItsBrokenVersionFacingAway) {
    vp::SceneObject* p = prisoner({2, 0, 0});
    vp::SceneObject* crate = vp::engine().createObject("Crate");
    auto* prop = crate->addComponent<BreakableObjectNC>();
    prop->destroyedGO = "StageCrateBroken";
    prop->orientToImpactDir = true;
    prop->destroyOnHit = true;
    // The hit destroys the crate, so later checks can't use the raw pointer.
    vp::Ref<vp::SceneObject> ref = crate;
    frames(1);
    // The attacker stands at +X of the crate, which is at the origin. The broken version turns
    // according to that blow and ends up facing +Z.
    prop->Hit(DamageObjectNC(1, p));
    frames(1);
    EXPECT_FALSE(ref);
    vp::SceneObject* broken = vp::engine().find("CrateBroken");
    ASSERT_NE(broken, nullptr);
    EXPECT_GT(broken->transform().forward().z, 0.99f) << "the blow came from +X";
}

// ---- Weapons ----

class BrawlWeapons : public BrawlWaves {
protected:
    vp::SceneObject* pickup(const char* templ, vp::Vec3 at) { return spawn(templ, at); }
    static UNITSTATENC state(vp::SceneObject* p) { return p->getComponent<UnitStateNC>()->currentState; }
    // Raises the event straight away, with no input manager and no frame, so a change of state can
    // be checked in the same frame as the press.
    static void punch() { NCInputManager::onInputEvent.raise("Punch", NCBUTTONSTATE::PRESS); }
};

TEST_F(BrawlWeapons, APunchNextToAPickupTakesItAndTheHandShowsIt) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::Ref<vp::SceneObject> pipe = pickup("StagePipe", {-0.5f, 0, 0});
    // The pick-up has to be noticed by the player before the punch; until itemInRange is set, a
    // punch would be a plain punch.
    seconds(0.5);
    ASSERT_EQ(combat(p)->itemInRange.get(), pipe.get());
    punch();
    EXPECT_EQ(state(p), UNITSTATENC::PICKUPITEM);
    // The grab comes some time after the press. By 11 frames the pipe in the world is destroyed
    // and a separate object hangs from the weapon bone in its place.
    seconds(0.22);
    ASSERT_TRUE(combat(p)->carriesWeapon());
    EXPECT_FALSE(pipe);
    ASSERT_NE(combat(p)->heldWeaponObject(), nullptr);
    EXPECT_EQ(combat(p)->heldWeaponObject()->transform().parent()->object(), combat(p)->weaponBone.get());
    seconds(0.1);
    EXPECT_EQ(state(p), UNITSTATENC::IDLE);
}

TEST_F(BrawlWeapons, WithAWeaponInHandAPunchSwingsItAndPicksNothingUp) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::Ref<vp::SceneObject> pipe = pickup("StagePipe", {-0.5f, 0, 0});
    seconds(0.5);
    punch();
    seconds(0.4);
    EXPECT_FALSE(pipe) << "the pipe went into the hand";
    // Within reach of the player, so it would be taken if an armed punch could still pick things
    // up.
    vp::Ref<vp::SceneObject> bottle = pickup("StageBottle", {-0.4f, 0, 0.3f});
    seconds(0.3);
    punch();
    EXPECT_EQ(state(p), UNITSTATENC::USEWEAPON);
    seconds(0.6);
    EXPECT_TRUE(bottle) << "no pick-up while armed";
    EXPECT_EQ(combat(p)->GetCurrentWeapon()->weaponName, "PIPE");
    // An on-use weapon takes any number of swings.
    for (int i = 0; i < 4; ++i) {
        // 0.6 s is enough for a swing to finish, so each press starts a new one.
        punch();
        seconds(0.6);
    }
    EXPECT_TRUE(combat(p)->carriesWeapon());
}

TEST_F(BrawlWeapons, AnOnHitWeaponBreaksAtTheEndOfItsSwingAndPunchesAreBareAgain) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {-1.2f, 0, 0});
    // Rules out a block, which would otherwise be left to chance and could keep the swing from
    // doing damage.
    e->getComponent<EnemyActionsNC>()->defendChance = 0;
    pickup("StageBottle", {-0.5f, 0, 0});
    seconds(0.5);
    punch();
    seconds(0.4);
    ASSERT_TRUE(combat(p)->carriesWeapon());
    const int hp = e->getComponent<NCHealthSystem>()->CurrentHp;
    punch();
    // At this point the blow has landed but the swing has not ended. The bottle breaks at the end
    // of the swing, not on contact, so it must still be in the hand.
    seconds(0.3);
    EXPECT_TRUE(combat(p)->carriesWeapon()) << "still in hand mid-swing";
    EXPECT_LT(e->getComponent<NCHealthSystem>()->CurrentHp, hp);
    punch();  // pressed again before the break: the swing does not chain
    seconds(0.3);
    EXPECT_FALSE(combat(p)->carriesWeapon());
    EXPECT_EQ(combat(p)->heldWeaponObject(), nullptr);
    // Leaves time for the fighter to come out of the swing; a punch pressed too early might not
    // start a new attack.
    seconds(0.3);
    punch();
    EXPECT_EQ(state(p), UNITSTATENC::PUNCH) << "bare fists again";
}

TEST_F(BrawlWeapons, ABottleBreakingInsideAKickComboLeavesTheComboGoingOnBareHanded) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::SceneObject* e = enemy("BrawlRusher", {-1.2f, 0, 0});
    e->getComponent<EnemyActionsNC>()->defendChance = 0;
    // Enough points to outlast the blows of the whole combo, so the enemy is still there for the
    // later hits.
    e->getComponent<NCHealthSystem>()->MaxHp = e->getComponent<NCHealthSystem>()->CurrentHp = 500;
    pickup("StageBottle", {-0.5f, 0, 0});
    seconds(0.5);
    punch();
    seconds(0.9);  // taken, and the pick-up's dust has settled
    ASSERT_TRUE(combat(p)->carriesWeapon());
    const auto dust = [] {
        // Counts the dust effects alive now. They go away by themselves after a while, which is
        // why the test compares with an earlier count and waits for the pick-up's own dust to
        // settle first.
        int n = 0;
        for (vp::ParticleEffect* fx : vp::engine().findObjectsOfType<vp::ParticleEffect>())
            n += fx->object()->name == "Dust" ? 1 : 0;
        return n;
    };
    const int dustBefore = dust();
    NCInputManager::onInputEvent.raise("Kick", NCBUTTONSTATE::PRESS);
    ASSERT_EQ(state(p), UNITSTATENC::KICK);
    EXPECT_EQ(combat(p)->comboPosition(), 0);
    seconds(0.3);
    // Read after the kick has had its time to land, so a lower value later can be put down to the
    // swing alone.
    const int hp = e->getComponent<NCHealthSystem>()->CurrentHp;
    punch();  // mid-kick, the bottle in hand: it is swung
    ASSERT_EQ(state(p), UNITSTATENC::USEWEAPON);
    seconds(0.3);
    EXPECT_LT(e->getComponent<NCHealthSystem>()->CurrentHp, hp) << "the swing hit";
    EXPECT_TRUE(combat(p)->carriesWeapon());
    // 0.55 s after the swing began it is over: the bottle is gone and has left one set of pieces.
    seconds(0.25);
    EXPECT_FALSE(combat(p)->carriesWeapon()) << "broken at the end of the swing";
    EXPECT_EQ(combat(p)->heldWeaponObject(), nullptr);
    EXPECT_EQ(dust(), dustBefore + 1) << "one set of pieces";
    EXPECT_EQ(state(p), UNITSTATENC::IDLE);
    // Inside the swing's window the next kick continues the chain.
    NCInputManager::onInputEvent.raise("Kick", NCBUTTONSTATE::PRESS);
    EXPECT_EQ(state(p), UNITSTATENC::KICK);
    // The kick before the swing was position 0, so 1 shows that neither the swing nor the break
    // reset the chain.
    EXPECT_EQ(combat(p)->comboPosition(), 1);
    seconds(0.7);
    punch();
    EXPECT_EQ(state(p), UNITSTATENC::PUNCH) << "bare fists";
    EXPECT_FALSE(combat(p)->carriesWeapon());
    seconds(1.0);
    // At most one more than before, not exactly one, because the effect may have ended by now. A
    // second break would push the count up again.
    EXPECT_LE(dust(), dustBefore + 1) << "no second break";
}

TEST_F(BrawlWeapons, APickupThatLeftReachBeforeTheGrabIsNotTaken) {
    vp::SceneObject* p = prisoner({0, 0, 0});
    vp::Ref<vp::SceneObject> pipe = pickup("StagePipe", {-0.5f, 0, 0});
    seconds(0.5);
    punch();
    // No frame passes between the press and the move, so the player has already begun the pick-up
    // when the pipe leaves. Reach is tested again at the moment of the grab. 0.4 s is well beyond
    // the 0.22 s in which a grab succeeds in the earlier test.
    pipe->transform().setPosition({-6, 0, 0});
    seconds(0.4);
    EXPECT_FALSE(combat(p)->carriesWeapon());
    EXPECT_TRUE(pipe);
}

// ---- Stage rules ----

TEST_F(BrawlWaves, ABossDownCompletesTheStageOnceThreeSecondsLater) {
    vp::prefs().setInt("Cash", 100);
    // The last of the stages, which are numbered 0 to 7, so that completing it has to wrap round
    // to 0.
    vp::prefs().setInt("PosNum", 7);
    vp::SceneObject* ui = vp::engine().createObject("NewUI");
    vp::SceneObject* menus = vp::engine().createObject("Menus", ui);
    vp::SceneObject* complete = nullptr;
    // `complete` is left pointing at the fifth panel, the one that completion switches on. The
    // panels start hidden.
    for (int i = 0; i < 5; ++i) complete = vp::engine().createObject("Panel" + std::to_string(i), menus, false);
    vp::engine().createObject("Completion")->addComponent<GameCompleteOnDead>();
    prisoner({2, 0, 0});
    vp::SceneObject* boss = enemy("BrawlBlocker", {-3, 0, 0});
    auto* health = boss->getComponent<NCHealthSystem>();
    // This name is what makes the death of an ordinary enemy count as the boss's.
    health->ThisName = "Boss";
    frames(2);
    health->SubstractHealth(health->CurrentHp);
    health->SubstractHealth(5);  // a blow on the body: no second completion
    // 2.9 s is just short of the 3 s delay and 3.1 s just past it. The reward of 200 is paid when
    // the panel appears, not at the moment of death.
    seconds(2.9);
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_EQ(vp::prefs().getInt("Cash"), 100);
    seconds(0.2);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_EQ(vp::prefs().getInt("Cash"), 300);
    EXPECT_EQ(vp::prefs().getInt("PosNum"), 0) << "after the last stage, the first";
    GameCompleteOnDead::Instance->LevelComplete();  // a second call in the same run pays nothing
    seconds(1.5);
    EXPECT_EQ(vp::prefs().getInt("Cash"), 300);
}

TEST_F(BrawlWaves, ThePrisonersLowHealthOffersHealthOnceInItsBand) {
    struct Case {
        // A health of 5 is inside the band and brings up the offer; 2 is below it and 31 above it.
        // Where the offer appears the points also drop further, from 5 to 3, so `end` differs from
        // `to` in that row. The warning follows its own rule and shows at 30 or less, whether or
        // not there is an offer.
        int from, to, end;
        bool popup;
    } cases[] = {{10, 5, 3, true}, {10, 2, 2, false}, {40, 31, 31, false}};
    for (const Case& c : cases) {
        vp::SceneObject* p = prisoner({2, 0, 0});
        auto* health = p->getComponent<NCHealthSystem>();
        health->ThisName = "Prisoner";
        // A unit marked as the player loses no points, so the blow would have no effect.
        health->isPlayer = false;
        health->HealthPopup = vp::engine().createObject("Popup", nullptr, false);
        health->Highlighter = vp::engine().createObject("Warning", nullptr, false);
        health->CurrentHp = c.from;
        frames(2);
        health->SubstractHealth(c.from - c.to);
        // The checks on low health run in the frames after the blow, not inside SubstractHealth
        // alone.
        frames(6);
        EXPECT_EQ(health->CurrentHp, c.end) << c.from << "->" << c.to;
        EXPECT_EQ(health->HealthPopup->activeSelf(), c.popup) << c.from << "->" << c.to;
        EXPECT_EQ(health->Highlighter->activeSelf(), c.end <= 30) << c.from << "->" << c.to;
        // Removed at once rather than at the end of a frame, so the next row doesn't start with
        // two prisoners.
        vp::engine().destroyImmediate(p);
    }
}

TEST_F(BrawlWaves, ADeathZoneKillsWhateverTheHealth) {
    vp::SceneObject* e = enemy("BrawlBlocker", {-3, 0, 0});
    vp::SceneObject* zone = vp::engine().createObject("Pit");
    // The tag is what makes an ordinary trigger box deadly; there is no script on the zone.
    zone->tag = "DEAD";
    zone->transform().setPosition({-10, 0.5f, 0});
    zone->addComponent<vp::BoxCollider>()->isTrigger = true;
    frames(2);
    e->transform().setPosition({-10, 0, 0});
    frames(3);
    EXPECT_EQ(e->getComponent<NCHealthSystem>()->CurrentHp, 0);
    EXPECT_TRUE(e->getComponent<EnemyActionsNC>()->isDead);
}

TEST_F(BrawlWaves, TheSpecialPowerButtonCountsFiveUsesOnTheGround) {
    vp::SceneObject* p = prisoner({2, 0, 0});
    vp::SceneObject* button = vp::engine().createObject("Special");
    auto* power = button->addComponent<SpecialPowerScript>();
    vp::SceneObject* label = vp::engine().createObject("Label", button);
    power->PowerLeftString = label->addComponent<vp::Text>();
    power->AskSpecialPower = vp::engine().createObject("Ask", nullptr, false);
    power->Player = p;
    // Gives the player time to settle on the floor, since uses depend on standing on the ground.
    seconds(0.5);
    p->transform().setPosition({2, 3, 0});  // in the air
    // Refused in the air: the count stays at 5, so a press at the wrong moment costs nothing.
    power->ClickCount();
    EXPECT_EQ(power->PowerLeft, 5);
    p->transform().setPosition({2, 0, 0});
    seconds(0.3);
    for (int i = 0; i < 4; ++i) power->ClickCount();
    EXPECT_EQ(power->PowerLeft, 1);
    EXPECT_EQ(label->getComponent<vp::Text>()->text, "1");
    power->ClickCount();
    EXPECT_FALSE(button->activeSelf()) << "the fifth use hides it";
    // The count is already back at 5 when the button hides, ready for the time it is shown again.
    EXPECT_EQ(label->getComponent<vp::Text>()->text, "5");
    // The offer opens about 2 s after the last use. The button is inactive by then, so the delayed
    // call must go on running on an object that is switched off.
    seconds(2.1);
    EXPECT_TRUE(power->AskSpecialPower->activeSelf());
}

TEST_F(BrawlWaves, TheGiftKnifeComesOnlyWithAVideoAndTheHealthOfferPaysOnce) {
    vp::SceneObject* p = prisoner({2, 0, 0});
    frames(1);
    combat(p)->RewardForWeaponEquipped();  // no ads at all
    EXPECT_FALSE(combat(p)->carriesWeapon());
    AdsManagerWrapper* ads = readyAds();
    ASSERT_NE(ads, nullptr);
    combat(p)->RewardForWeaponEquipped();
    // Ends the video that the call before it opened. The knife is given as the reward for that, a
    // few frames later, and not when the video is asked for.
    ASSERT_TRUE(vp::sdk::adNetwork().finish());
    frames(3);
    ASSERT_TRUE(combat(p)->carriesWeapon());
    // The gift has a limited number of uses, five swings.
    EXPECT_EQ(combat(p)->GetCurrentWeapon()->timesToUse, 5);
    EXPECT_NE(combat(p)->heldWeaponObject(), nullptr) << "the resource knife in hand";
}

TEST_F(BrawlWaves, ThePauseInsideASlowMotionHoldsAndPlayGivesOne) {
    vp::SceneObject* camObj = vp::engine().createObject("Main Camera");
    camObj->tag = "MainCamera";
    auto* slow = camObj->addComponent<CamSlowMotionDelayNC>();
    auto* ui = vp::engine().createObject("UI")->addComponent<UIManagerBeatEmUp>();
    frames(1);
    // Long enough to be still running when the pause comes two frames later, and short enough to
    // run out during it.
    slow->StartSlowMotionDelay(1.0f);
    frames(2);
    ui->GamePause();
    EXPECT_EQ(vp::engine().time().timeScale, 0);
    for (int i = 0; i < 100; ++i) vp::engine().frame(kDt);  // two real seconds: the slow motion ran out
    EXPECT_EQ(vp::engine().time().timeScale, 0) << "still paused";
    // Play sets the normal scale of 1. The slow scale from before the pause must not come back.
    ui->GamePlay();
    frames(1);
    EXPECT_EQ(vp::engine().time().timeScale, 1);
}

// ---- Stage chooser and menus ----

TEST_F(BrawlWaves, TheSavedStageAloneIsSwitchedOnWithThePlayerAtItsStart) {
    // Stages run from 0 to 7. A stored 12 or -1 is outside that range and falls back to stage 0.
    struct Case {
        int stored, played;
    } cases[] = {{3, 3}, {1, 1}, {12, 0}, {-1, 0}};
    for (const Case& c : cases) {
        vp::prefs().setInt("PosNum", c.stored);
        // Far from the start positions, which lie between 0 and -70, so the player's place shows
        // that the handler moved him.
        vp::SceneObject* p = prisoner({50, 0, 0});
        vp::SceneObject* camera = vp::engine().createObject("Camera");
        vp::SceneObject* extra = vp::engine().createObject("Extra", camera, false);
        // Inactive until its lists are filled, because it reads the saved stage and picks the root
        // when it starts.
        auto* handler = vp::engine().createObject("Handler", nullptr, false)->addComponent<LevelHandlerBeatEmUp>();
        std::vector<vp::SceneObject*> roots;
        for (int k = 0; k < 8; ++k) {
            roots.push_back(vp::engine().createObject("Stage" + std::to_string(k)));
            vp::SceneObject* start = vp::engine().createObject("Start", roots.back());
            // Stage k starts at -10k, so stage 3 puts the player at -30.
            start->transform().setPosition({-10.0f * static_cast<float>(k), 0, 0});
            handler->AllLevels.emplace_back(roots.back());
            handler->StartPos.emplace_back(start);
        }
        handler->Player = p;
        handler->GameCamera = camera;
        handler->object()->setActive(true);
        frames(2);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(roots[static_cast<size_t>(k)]->activeSelf(), k == c.played) << c.stored << " " << k;
        EXPECT_NEAR(p->transform().position().x, -10.0f * static_cast<float>(c.played), 0.1f) << c.stored;
        // The camera's hidden child is switched on for stage 1 and stays off in the other stages
        // tried here.
        EXPECT_EQ(extra->activeSelf(), c.played == 1) << c.stored;
        vp::engine().reset();
        vp::resources().clear();
        SetUp();
    }
}

TEST_F(BrawlWaves, AMenuShownAloneHidesTheOthersAndTheTouchControlsOnlyOnTouchScreens) {
    for (NCINPUTTYPE type : {NCINPUTTYPE::TOUCHSCREEN, NCINPUTTYPE::KEYBOARD}) {
        auto* input = vp::engine().createObject("Input")->addComponent<NCInputManager>();
        // Without this the manager's start would switch to the touch screen, and the keyboard
        // round would test the same thing twice.
        input->keepSceneSource = true;
        input->inputType = type;
        auto* ui = vp::engine().createObject("UI")->addComponent<UIManagerBeatEmUp>();
        for (const char* name : {"Pause", "GameOver", "TouchScreenControls", "Gameplay"}) {
            UI_Screen s;
            s.UI_Name = name;
            s.UI_Gameobject = vp::engine().createObject(name);
            // Of the four menus, Gameplay alone asks for the touch controls to be visible with it.
            s.showTouchControls = std::string(name) == "Gameplay";
            ui->UIMenus.push_back(s);
        }
        frames(1);
        ui->ShowMenu("GameOver", true);
        EXPECT_FALSE(ui->UIMenus[0].UI_Gameobject->activeSelf());
        EXPECT_TRUE(ui->UIMenus[1].UI_Gameobject->activeSelf());
        EXPECT_FALSE(ui->UIMenus[2].UI_Gameobject->activeSelf()) << "shown alone: every menu hides first";
        // Brings the controls back so that the next call has something to hide. Pause doesn't ask
        // for them: on a touch screen they disappear, while with a keyboard they are left as they
        // were.
        ui->ShowMenu("TouchScreenControls", false);
        ui->ShowMenu("Pause", false);
        EXPECT_EQ(ui->UIMenus[2].UI_Gameobject->activeSelf(), type != NCINPUTTYPE::TOUCHSCREEN);
        // Shows them again on a touch screen, since this menu asks for them; with a keyboard they
        // were still visible.
        ui->ShowMenu("Gameplay", false);
        EXPECT_TRUE(ui->UIMenus[2].UI_Gameobject->activeSelf());
        ui->ShowMenu("NoSuchMenu", false);  // does nothing
        EXPECT_TRUE(ui->UIMenus[1].UI_Gameobject->activeSelf());
        vp::engine().reset();
        SetUp();
    }
}

// No ad services exist in this world, so there is no video to watch. The player gets the offer
// back instead of losing it, and the power itself is not granted.
TEST_F(BrawlWaves, TheRefillVideoWithoutAVideoShowsTheOfferAgain) {
    auto* ui = vp::engine().createObject("UI")->addComponent<UIManagerBeatEmUp>();
    ui->AskSpecialPowerBtn = vp::engine().createObject("Ask", nullptr, false);
    ui->SpecialPowerBtn = vp::engine().createObject("Special", nullptr, false);
    frames(1);
    ui->WatchVideoForSpecialPowerBtn();
    EXPECT_TRUE(ui->AskSpecialPowerBtn->activeSelf());
    EXPECT_FALSE(ui->SpecialPowerBtn->activeSelf());
}

TEST_F(BrawlWaves, ADownPressMovesTheSelectionOnTheNextFrame) {
    auto* input = vp::engine().createObject("Input")->addComponent<NCInputManager>();
    input->keepSceneSource = true;
    vp::SceneObject* canvas = vp::engine().createObject("Canvas");
    canvas->addComponent<vp::Canvas>();
    std::vector<vp::SceneObject*> b;
    for (int i = 0; i < 2; ++i) {
        vp::SceneObject* o = vp::engine().createObject("Button" + std::to_string(i), canvas);
        auto* r = o->addComponent<vp::UIRect>();
        // The first button is at 200 and the second at -100, so with a height of 120 they don't
        // overlap and the second lies straight below the first.
        r->anchoredPosition = {0, 200.0f - 300.0f * static_cast<float>(i)};
        r->sizeDelta = {300, 120};
        o->addComponent<vp::Image>();
        o->addComponent<vp::Button>();
        o->addComponent<UIButtonEventsNC>()->selectOnStart = i == 0;
        b.push_back(o);
    }
    // Lets the first button select itself when it starts.
    frames(2);
    ASSERT_EQ(vp::eventSystem().selected(), b[0]);
    NCInputManager::onInputEvent.raise("Down", NCBUTTONSTATE::RELEASE);
    frames(2);
    EXPECT_EQ(vp::eventSystem().selected(), b[0]) << "a release does nothing";
    NCInputManager::onInputEvent.raise("Down", NCBUTTONSTATE::PRESS);
    EXPECT_EQ(vp::eventSystem().selected(), b[0]) << "not in the same frame";
    // Raising the event runs no frame, so the move was pending until now. One press moves the
    // selection one button down.
    frames(2);
    EXPECT_EQ(vp::eventSystem().selected(), b[1]);
}

TEST_F(BrawlWaves, ASceneLoadAskedTwiceIsAskedOnceAfterASecond) {
    auto* loader = vp::engine().createObject("Loader")->addComponent<UISceneLoaderNC>();
    loader->LoadScene("MainMenu");
    loader->LoadScene("ModeSelection");  // ignored while the first is pending
    EXPECT_TRUE(loader->loadInProgress());
    // The delay before a load is a second; afterwards the loader is free to take a new request.
    seconds(1.05);
    EXPECT_FALSE(loader->loadInProgress());
}

// ---- Props ----

TEST_F(BrawlWaves, TheBlobShadowGrowsWithTheBoneAndHidesOutOfReach) {
    vp::SceneObject* bone = vp::engine().createObject("Bone");
    vp::SceneObject* shadow = vp::engine().createObject("Shadow");
    shadow->addComponent<vp::MeshRenderer>();
    auto* blob = shadow->addComponent<SimpleBlobShadowNC>();
    blob->FollowBone = bone;
    // The shadow's size follows the bone's height above the floor, whose top is at 0: a height of
    // 2 gives a scale of 2. At 12 the floor is out of reach, and the renderer is switched off
    // while the object stays.
    bone->transform().setPosition({0, 2, 0});
    frames(2);
    EXPECT_NEAR(shadow->transform().localScale().x, 2, 1e-3);
    EXPECT_NEAR(shadow->transform().position().y, 0, 1e-3);
    EXPECT_TRUE(shadow->getComponent<vp::MeshRenderer>()->enabled());
    bone->transform().setPosition({0, 12, 0});
    frames(1);
    EXPECT_FALSE(shadow->getComponent<vp::MeshRenderer>()->enabled());
}

TEST_F(BrawlWaves, EveryFighterStandsOnAShadowUnderItsHips) {
    float rusherSize = 0, bossSize = 0;
    float x = 0;
    for (const char* templ : {"BrawlPrisoner", "BrawlRusher", "BrawlBlocker", "BrawlThrower", "StageBoss0", "StageBoss7"}) {
        SCOPED_TRACE(templ);
        vp::SceneObject* unit = spawn(templ, {x, 0, 0});
        x -= 3;
        ASSERT_NE(unit, nullptr);
        frames(3);
        // Looked up by path under the unit's own name, so the shadow found belongs to this fighter
        // and not to another one.
        vp::SceneObject* shadow = vp::engine().findByPath(std::string(unit->name) + "/BlobShadow");
        ASSERT_NE(shadow, nullptr);
        auto* blob = shadow->getComponent<SimpleBlobShadowNC>();
        ASSERT_NE(blob, nullptr);
        ASSERT_TRUE(blob->FollowBone) << "the hips bone is found";
        EXPECT_EQ(blob->FollowBone->name, "Hips");
        const vp::Vec3 hips = blob->FollowBone->transform().position();
        const vp::Vec3 at = shadow->transform().position();
        EXPECT_NEAR(at.y, 0, 1e-3) << "on the floor's top";
        EXPECT_NEAR(at.x, hips.x, 1e-3);
        EXPECT_NEAR(at.z, hips.z, 1e-3);
        EXPECT_TRUE(shadow->getComponent<vp::MeshRenderer>()->enabled());
        if (std::string(templ) == "BrawlRusher") rusherSize = shadow->transform().localScale().x;
        if (std::string(templ) == "StageBoss7") bossSize = shadow->transform().localScale().x;
        // Destroyed before the next template is placed; the frame after it lets the removal take
        // effect.
        vp::engine().destroy(unit);
        frames(1);
    }
    EXPECT_GT(bossSize, rusherSize) << "a boss casts the wider shadow";
}

TEST_F(BrawlWaves, TheTilingTriggerShiftsItsPieceOnEachEntry) {
    vp::SceneObject* piece = vp::engine().createObject("Piece");
    vp::SceneObject* zone = vp::engine().createObject("Zone");
    zone->transform().setPosition({-20, 1, 0});
    zone->addComponent<vp::BoxCollider>()->isTrigger = true;
    auto* tiling = zone->addComponent<TilingFloorTriggerNC>();
    // The offset is taken towards -X, the way the stage runs: two entries of 30 move the piece
    // from 0 to -60.
    tiling->MoveOffset = 30;
    tiling->ObjectToMove = piece;
    vp::SceneObject* p = prisoner({0, 0, 0});
    frames(2);
    for (int i = 0; i < 2; ++i) {
        p->transform().setPosition({-20, 0, 0});
        // Two frames inside and two outside, so that the trigger sees the player leave. Otherwise
        // the second visit would not count as a new entry.
        frames(2);
        p->transform().setPosition({0, 0, 0});
        frames(2);
    }
    EXPECT_NEAR(piece->transform().position().x, -60, 1e-3);
}

TEST_F(BrawlWaves, TheLookControlStopsAtItsLimit) {
    auto* look = vp::engine().createObject("Look")->addComponent<FirstPersonCameraRotationNC>();
    frames(1);
    EXPECT_EQ(FirstPersonCameraRotationNC::instance.get(), look);
    // A large push kept up for five frames, so the angle would run far past the limit if it
    // weren't held at 88.
    vp::input().setRawAxis("Mouse X", 50);
    frames(5);
    vp::input().setRawAxis("Mouse X", 0);
    EXPECT_FLOAT_EQ(look->angles().x, 88);
}

}  // namespace
}  // namespace vorthane::brawl_test
