// Shared set-up of the beat 'em up tests: an empty world with the game's content, clean static
// registries, frames of 1/50 s, and a probe that counts the messages a unit receives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "brawl/enemy/enemy_ai_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/feedback/audio_player_nc.h"
#include "brawl/input/nc_input_manager.h"
#include "brawl/player/player_combat_nc.h"
#include "brawl/units/nc_health_system.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/animation/animator.h"
#include "platform/engine/time_effects.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/resources.h"
#include "platform/ui/event_system.h"

namespace vorthane::brawl_test {

inline constexpr double kDt = 1.0 / 50;

// Counts "Death" messages on its object.
class DeathProbe : public vp::Behaviour {
public:
    int deaths = 0;
    void Death() { ++deaths; }
};

class BrawlTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        vp::log::setOutputEnabled(false);
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        vp::installFrameSystems(driver);
    }
    void TearDown() override {
        vp::removeFrameSystems();
        clean();
        vp::log::setOutputEnabled(true);
    }
    static void clean() {
        vp::engine().reset();
        vp::resources().clear();
        vp::audio().reset();
        vp::input().reset();
        vp::eventSystem().reset();
        vp::log::clearRecord();
        vp::timeEffects().reset();
        vp::engine().setTimeScale(1);
        vp::Physics::resetSettings();
        vp::random::seed(11);
        NCInputManager::onInputEvent.clear();
        NCInputManager::onDirectionInputEvent.clear();
        NCInputManager::defendKeyDown = false;
        NCHealthSystem::onHealthChange.clear();
        EnemyManagerNC::reset();
        PlayerCombatNC::isSpecialAttack = false;
        PlayerCombatNC::onHitLanded.clear();
        GlobalAudioPlayerNC::audioPlayer = nullptr;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) vp::engine().frame(kDt);
    }
    static void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
    static double now() { return vp::engine().time().time; }
    // A driver command, as a scenario line would run it (input commands run their own frames).
    std::string line(const std::string& text) { return driver.runLine(text, 1); }
    // The test stage from the installed content, live.
    vp::SceneObject* openStage() { return spawn("BrawlTestStage"); }

    vp::Driver driver{kDt};
    // A copy of a template of the game's content, live in the world.
    static vp::SceneObject* spawn(const char* templ, vp::Vec3 at = {0, 0, 0}) {
        vp::SceneObject* original = vp::resources().loadTemplate(templ);
        EXPECT_NE(original, nullptr) << templ << ": " << (vp::log::lines().empty() ? std::string() : vp::log::lines().back());
        if (!original) return nullptr;
        return vp::engine().instantiate(*original, at, vp::Quat(1, 0, 0, 0));
    }
};

}  // namespace vorthane::brawl_test

namespace vorthane::brawl_test {

// An arena on its own: a floor on the "Environment" layer, the prisoner, and enemies placed by
// the test (their AI off unless asked).
class BrawlArena : public BrawlTest {
protected:
    void SetUp() override {
        BrawlTest::SetUp();
        vp::SceneObject* floor = vp::engine().createObject("Floor");
        floor->layer = 17;
        floor->transform().setPosition({0, -0.1f, 0});
        floor->transform().setLocalScale({60, 0.2f, 10});
        floor->addComponent<vp::BoxCollider>();
    }
    // The prisoner at `at`, facing screen right (world -X).
    vp::SceneObject* prisoner(vp::Vec3 at = {0, 0, 0}) {
        vp::SceneObject* p = spawn("BrawlPrisoner", at);
        p->transform().setEulerAngles({0, 270, 0});
        return p;
    }
    // An enemy of a template at `at`, facing world +X, its AI on or off.
    vp::SceneObject* enemy(const char* templ, vp::Vec3 at, bool ai = false) {
        vp::SceneObject* e = spawn(templ, at);
        e->transform().setEulerAngles({0, 90, 0});
        auto* actions = e->getComponent<EnemyActionsNC>();
        actions->randomizeValues = false;
        if (auto* aiBehaviour = dynamic_cast<EnemyAINC*>(actions)) aiBehaviour->enableAI = ai;
        return e;
    }
};

}  // namespace vorthane::brawl_test
