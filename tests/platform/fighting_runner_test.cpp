#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine_test_support.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/controller/movement_joystick.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/touch_fight_controls.h"
#include "platform/fighting/training_mode.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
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

TEST_F(FightingRunnerTest, WithSideZeroOnTheCpuTooADemonstrationFightEndsWithoutAPlayer) {
    runner->cpuLevel = 8;
    runner->cpuLevel1 = 8;
    frameHolding({});
    int frames = 0;
    while (runner->MatchResult() == "none" && frames++ < 60 * 50 * 8) frameHolding({vp::Key::A});
    EXPECT_NE(runner->MatchResult(), "none");
    EXPECT_LT(runner->battle()->state().fighters[0].health + runner->battle()->state().fighters[1].health,
              runner->battle()->fighter(0).health + runner->battle()->fighter(1).health)
        << "they fought; the held key was not side 0's";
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

// The touch overlay: SP and SU held on the screen are the one-button special and super of side 0,
// with the direction of the stick; the super only with the meter for it.
TEST_F(FightingRunnerTest, TheTouchOverlaysSpAndSuStartTheSpecialAndTheSuper) {
    auto* overlay = eng().createObject("Touch");
    auto* touch = overlay->addComponent<TouchFightControls>();
    auto* sp = eng().createObject("SP", overlay)->addComponent<vp::Button>();
    auto* su = eng().createObject("SU", overlay)->addComponent<vp::Button>();
    touch->special = sp;
    touch->super = su;
    runner->touchControls = touch;
    runner->fighter1 = "Drak";
    frameHolding({});
    while (runner->battle()->state().phase == Phase::Intro) frameHolding({});
    EXPECT_EQ(touch->bits(), 0);
    vp::PointerEvent press;
    press.pointerId = 0;
    sp->onPointerDown(press);
    EXPECT_EQ(touch->bits(), input::kSpecial);
    frameHolding({});
    EXPECT_EQ(runner->CurrentMove(0), "rush_punch");
    sp->onPointerUp(press);
    while (!runner->battle()->actionable(0)) frameHolding({});
    su->onPointerDown(press);
    frameHolding({});
    EXPECT_EQ(runner->CurrentMove(0), "") << "no super without the meter";
    su->onPointerUp(press);
    frameHolding({});
    BattleState full = runner->battle()->state();
    full.fighters[0].meter = runner->battle()->rules().meterMax;
    ASSERT_TRUE(runner->mutableBattle()->restore(full));
    su->onPointerDown(press);
    frameHolding({});
    EXPECT_EQ(runner->CurrentMove(0), "prison_break");
    su->onPointerUp(press);
    overlay->setActive(false);
    EXPECT_EQ(touch->bits(), 0) << "a hidden overlay holds nothing";
}

class FightingReplayRunnerTest : public FightingRunnerTest {
protected:
    void SetUp() override {
        FightingRunnerTest::SetUp();
        savedData_ = vp::sdk::dataDir();
        dir_ = std::filesystem::temp_directory_path() / ("vorthane-replays-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "replays");
        vp::sdk::setDataDir(dir_.string());
    }
    void TearDown() override {
        vp::sdk::setDataDir(savedData_);
        std::filesystem::remove_all(dir_);
        FightingRunnerTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "replays" / (name + ".json")) << text;
    }
    std::filesystem::path dir_;
    std::string savedData_;
};

TEST_F(FightingReplayRunnerTest, AFinishedMatchIsSavedAndReplaysToTheSameEnd) {
    runner->cpuLevel = 9;
    frameHolding({});
    int frames = 0;
    while (runner->MatchResult() == "none" && frames++ < 60 * 50 * 8) frameHolding({frames % 40 < 3 ? vp::Key::U : vp::Key::D});
    ASSERT_EQ(runner->MatchResult(), "Player2");
    ASSERT_TRUE(std::filesystem::exists(dir_ / "replays" / "last.json")) << runner->ReplayError();
    const BattleState ended = runner->battle()->state();

    ASSERT_TRUE(runner->PlayReplay("last")) << runner->ReplayError();
    EXPECT_EQ(runner->ReplayStatus(), "playing");
    EXPECT_EQ(runner->MatchResult(), "none");
    frames = 0;
    while (runner->ReplayStatus() == "playing" && frames++ < 60 * 50 * 8) frameHolding({vp::Key::A, vp::Key::I});
    EXPECT_EQ(runner->ReplayStatus(), "same") << "the held keys were not played";
    EXPECT_EQ(runner->MatchResult(), "Player2");
    EXPECT_EQ(runner->battle()->state().fighters[0].health, ended.fighters[0].health);
    EXPECT_EQ(runner->battle()->state().fighters[1].health, ended.fighters[1].health);

    // Saved by name, mid-match: the end hash is the state's when it was saved.
    ASSERT_TRUE(runner->SaveReplay("mine"));
    vp::fighting::Replay mine;
    std::string error;
    ASSERT_TRUE(vp::fighting::Replay::load((dir_ / "replays" / "mine.json").string(), mine, error)) << error;
}

TEST_F(FightingReplayRunnerTest, CorruptReplaysAndBadNamesAreRefusedWithTheReasonAndTheBattleStays) {
    frameHolding({});
    for (int i = 0; i < 30; ++i) frameHolding({vp::Key::D});
    const uint64_t before = vp::fighting::stateHash(runner->battle()->state());
    write("text", "not a replay");
    write("version", R"({"version":2,"fighters":["Drak","Sela"],"frames":"","hash":"0000000000000000"})");
    write("digits", R"({"version":1,"fighters":["Drak","Sela"],"frames":"0000zz00","hash":"0000000000000000"})");
    write("odd", R"({"version":1,"fighters":["Drak","Sela"],"frames":"0000000","hash":"0000000000000000"})");
    write("bits", R"({"version":1,"fighters":["Drak","Sela"],"frames":"0000f000","hash":"0000000000000000"})");
    write("stranger", R"({"version":1,"fighters":["Drak","Nobody"],"frames":"","hash":"0000000000000000"})");
    write("hash", R"({"version":1,"fighters":["Drak","Sela"],"frames":"","hash":"12"})");
    struct Case {
        std::string name, says;
    } cases[] = {
        {"text", "/: not a replay document"},
        {"version", "/version: unknown version"},
        {"digits", "/frames: not hex at frame 0"},
        {"odd", "/frames: expected eight hex digits a frame"},
        {"bits", "/frames: no such controls at frame 0"},
        {"stranger", "are not both in the roster"},
        {"hash", "/hash: expected sixteen hex digits"},
        {"missing", "cannot read"},
        {"../prefs", "must be 1 to 64 letters"},
        {"", "must be 1 to 64 letters"},
        {std::string(65, 'a'), "must be 1 to 64 letters"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(runner->PlayReplay(c.name)) << c.name;
        EXPECT_NE(runner->ReplayError().find(c.says), std::string::npos) << c.name << ": " << runner->ReplayError();
        EXPECT_EQ(runner->ReplayStatus(), "none");
        EXPECT_EQ(vp::fighting::stateHash(runner->battle()->state()), before) << c.name;
    }
    EXPECT_FALSE(runner->SaveReplay("a/b"));
    vp::sdk::setDataDir("");
    EXPECT_FALSE(runner->SaveReplay("fine"));
    EXPECT_NE(runner->ReplayError().find("no data folder"), std::string::npos);
}

// The training stage: the panel shows the move's frame data as it runs, and the advantage
// measured on the dummy matches the data's own on hit and on block; the clock stands still and
// health comes back once the combo is over.
TEST_F(FightingRunnerTest, TrainingShowsFrameDataAndMeasuresTheAdvantageTheDataPromises) {
    auto* panel = eng().createObject("Panel");
    auto* frameData = eng().createObject("FrameData", panel)->addComponent<vp::Text>();
    auto* contact = eng().createObject("Contact", panel)->addComponent<vp::Text>();
    auto* training = runner->object()->addComponent<TrainingMode>();
    training->frameDataText = frameData;
    training->contactText = contact;
    for (TrainingDummy dummy : {TrainingDummy::Stand, TrainingDummy::Block}) {
        training->dummy = dummy;
        frameHolding({});
        while (runner->battle()->state().phase == Phase::Intro) frameHolding({});
        // Close in (a blocking dummy walks back to the wall), then a light punch once both can act.
        for (int i = 0; i < 1500; ++i) {
            const BattleState& s = runner->battle()->state();
            if (std::abs(s.fighters[1].x - s.fighters[0].x) < 700) break;
            frameHolding({s.fighters[0].facing > 0 ? vp::Key::D : vp::Key::A});
        }
        for (int i = 0; i < 120 && !(runner->battle()->actionable(0) && runner->battle()->actionable(1)); ++i) frameHolding({});
        frameHolding({vp::Key::U});
        const vp::fighting::MoveData* move = runner->battle()->currentMove(0);
        ASSERT_NE(move, nullptr);
        const vp::fighting::MoveData jab = *move;
        EXPECT_NE(frameData->text.find(TrainingMode::frameDataLine(jab)), std::string::npos) << frameData->text;
        EXPECT_NE(frameData->text.find("start-up"), std::string::npos);
        for (int i = 0; i < 120 && !training->Measured(); ++i) frameHolding({});
        ASSERT_TRUE(training->Measured()) << contact->text;
        const int promised = dummy == TrainingDummy::Block ? jab.advantageOnBlock() : jab.advantageOnHit();
        EXPECT_EQ(training->MeasuredAdvantage(), promised) << training->DummyName() << ": " << contact->text;
        EXPECT_EQ(contact->text.rfind(dummy == TrainingDummy::Block ? "BLOCKED" : "HIT", 0), 0u) << contact->text;
    }
    const BattleState& s = runner->battle()->state();
    EXPECT_EQ(s.timer, runner->battle()->rules().roundSeconds * 60) << "the clock stands still";
    for (int i = 0; i < 60; ++i) frameHolding({});
    EXPECT_EQ(runner->battle()->state().fighters[1].health, runner->battle()->fighter(1).health) << "health came back";
    EXPECT_EQ(runner->battle()->state().fighters[0].meter, runner->battle()->rules().meterMax);
    EXPECT_TRUE(runner->replayName.empty()) << "training is not saved as a replay";
    training->NextDummy();
    EXPECT_EQ(training->DummyName(), "CrouchBlock");
}

}  // namespace
