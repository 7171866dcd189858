#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/battle_runner.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using namespace vp::fighting;

class FightingRunnerTest : public vptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedContent_ = vp::resources().contentDir();
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        vp::input().reset();
        auto* root = eng().createObject("Arena");
        first = eng().createObject("Fighter1", root);
        second = eng().createObject("Fighter2", root);
        auto* bars = eng().createObject("Bars", root);
        health1 = bars->addComponent<vp::Image>();
        auto* other = eng().createObject("Bars2", root);
        health2 = other->addComponent<vp::Image>();
        timer = eng().createObject("Timer", root)->addComponent<vp::Text>();
        runner = root->addComponent<BattleRunner>();
        runner->fighterObject1 = first;
        runner->fighterObject2 = second;
        runner->healthBar1 = health1;
        runner->healthBar2 = health2;
        runner->timerText = timer;
    }
    void TearDown() override {
        vp::input().reset();
        vp::resources().setContentDir(savedContent_);
        EngineTest::TearDown();
    }
    // One engine frame of `dt` with `keys` held.
    void frameHolding(std::initializer_list<vp::Key> keys, double dt = 0.02) {
        vp::input().releaseAll();
        for (vp::Key k : keys) vp::input().setKeyState(k, true);
        vp::input().beginFrame(static_cast<float>(dt));
        eng().frame(dt);
    }

    vp::SceneObject* first = nullptr;
    vp::SceneObject* second = nullptr;
    vp::Image* health1 = nullptr;
    vp::Image* health2 = nullptr;
    vp::Text* timer = nullptr;
    BattleRunner* runner = nullptr;
    std::string savedContent_;
};

TEST_F(FightingRunnerTest, StepsSixtyBattleFramesASecondAndShowsTheStateOnTheFighters) {
    frameHolding({});
    ASSERT_NE(runner->battle(), nullptr);
    const int32_t startFrame = runner->battle()->state().frame;
    for (int i = 0; i < 50; ++i) frameHolding({});  // one second of 0.02 s frames
    EXPECT_NEAR(runner->battle()->state().frame - startFrame, 60, 1);
    // Through the intro, then walking forward with D moves the first fighter right.
    while (runner->battle()->state().phase == Phase::Intro) frameHolding({});
    const float before = first->transform().position().x;
    for (int i = 0; i < 20; ++i) frameHolding({vp::Key::D});
    const FighterState& f = runner->battle()->state().fighters[0];
    EXPECT_GT(f.x / 1000.0f, before);
    EXPECT_FLOAT_EQ(first->transform().position().x, f.x / 1000.0f);
    EXPECT_EQ(timer->text, std::to_string((runner->battle()->state().timer + 59) / 60));
}

TEST_F(FightingRunnerTest, AKeyboardPlayerBeatsTheLowestCpuAndTheBarsFollowTheHealth) {
    runner->cpuLevel = 0;
    const vp::Key attacks[] = {vp::Key::I, vp::Key::J, vp::Key::U, vp::Key::K};
    int frame = 0;
    frameHolding({});
    while (runner->battle() && runner->battle()->state().phase != Phase::MatchOver && frame < 60 * 50 * 6) {
        const BattleState& s = runner->battle()->state();
        const bool far = std::abs(s.fighters[1].x - s.fighters[0].x) > 800;
        const vp::Key toward = s.fighters[0].facing > 0 ? vp::Key::D : vp::Key::A;
        if (far) frameHolding({toward});
        else if (frame % 6 == 0) frameHolding({attacks[(frame / 6) % 4]});
        else frameHolding({});
        ++frame;
        const float share = static_cast<float>(s.fighters[1].health) / runner->battle()->fighter(1).health;
        ASSERT_FLOAT_EQ(health2->fillAmount, share);
    }
    ASSERT_NE(runner->battle(), nullptr);
    EXPECT_EQ(runner->battle()->state().matchOutcome, Outcome::Player1);
    EXPECT_EQ(BattleRunner::bannerOf(runner->battle()->state()), "YOU WIN");
}

TEST(FightingRunner, PosesFollowTheFightersState) {
    FighterState f;
    MoveData kick;
    kick.button = input::kHeavyKick;
    MoveData special;
    special.kind = MoveKind::Special;
    struct Case {
        Action action;
        const MoveData* move;
        const char* pose;
    };
    const Case cases[] = {{Action::Idle, nullptr, "Idle"},       {Action::Walk, nullptr, "Walk"},
                          {Action::Attack, &kick, "Kick2"},      {Action::Attack, &special, "Special1"},
                          {Action::BlockStun, nullptr, "Defend"}, {Action::Ko, nullptr, "Death"},
                          {Action::Victory, nullptr, "Win"},      {Action::Air, nullptr, "Airborne"}};
    for (const Case& c : cases) {
        f.action = c.action;
        EXPECT_STREQ(BattleRunner::poseOf(f, c.move), c.pose);
    }
}

}  // namespace
