// The cut-scene pieces: the 24 s jump to the main menu (a skip does not cancel it), the chooser,
// the skip button's black screen and menu, and the hand-over to play.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/scene/scene_manager.h"
#include "shell/cut_scene_managing.h"
#include "shell/cut_scene_testing.h"
#include "shell/disable_current_scene_script.h"
#include "shell/skip_button.h"

namespace vorthane {
namespace {

// Plays cut-scene components on the real engine and scene manager, with the test itself driving
// the clock in 0.02 s frames. Each test builds its own objects, sets their fields by hand, then
// calls a method or activates an object and reads back which objects are active or which scene is
// loaded. The engine and the scene manager are shared by the whole process, so both are reset
// before and after a test.
class CutScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::engine().reset();
        vp::scenes().reset();
        vp::engine().setTimeScale(1);
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::scenes().init(VORTHANE_FIXTURES_DIR "/story"));
        // Frames driven by a test also run the scene manager's end-of-frame work through this
        // system. TearDown removes it under the same name.
        vp::engine().addSystem(vp::Phase::EndOfFrame, "cut_scenes_test.scenes", [] { vp::scenes().endOfFrame(); });
    }
    void TearDown() override {
        vp::engine().removeSystem("cut_scenes_test.scenes");
        vp::engine().reset();
        vp::scenes().reset();
        vp::log::setOutputEnabled(true);
    }
    static void seconds(double s) {
        // The added 0.5 rounds to the nearest frame: 0.48 s gives 24 frames and 0.04 s gives 2,
        // whatever the floating-point error.
        for (int i = 0, n = static_cast<int>(s * 50 + 0.5); i < n; ++i) vp::engine().frame(0.02);
    }
    static vp::SceneObject* hidden(const char* name) {
        vp::SceneObject* o = vp::engine().createObject(name);
        o->setActive(false);
        return o;
    }
};

TEST_F(CutScenesTest, ASkipShowsBlackThenTheMenuAndTheJumpStillComesAt24Seconds) {
    // A skip at the start, and one in the cut-scene's last half second (its menu would come after
    // the jump): neither stops the jump.
    for (double skipAt : {1.0, 23.7}) {
        SCOPED_TRACE(skipAt);
        // GoogleTest sets the fixture up once per test, so the second pass rebuilds it by hand to
        // start the clock and the scene afresh.
        TearDown();
        SetUp();
        ASSERT_TRUE(vp::scenes().loadNow(3));  // a stub scene stands for the cut-scene's
        vp::engine().createObject("Director")->addComponent<CutSceneManaging>();
        auto* skip = vp::engine().createObject("Skip")->addComponent<SkipButton>();
        skip->BlkImg = hidden("Black");
        skip->menu = hidden("Menu");
        seconds(skipAt);
        skip->skip();
        EXPECT_TRUE(skip->BlkImg->activeSelf()) << "black at once";
        skip->skip();  // a second tap
        seconds(0.48);
        // For the skip at 1.0 the clock stands at 1.48 here and 1.52 two frames later, either side
        // of the menu's moment. For 23.7 it is already 24.18, past the jump, so the menu is not
        // looked at.
        if (skipAt + 0.5 < 24.0) {
            EXPECT_FALSE(skip->menu->activeSelf());
            seconds(0.04);
            EXPECT_TRUE(skip->menu->activeSelf()) << "the menu 0.5 s after the skip";
        }
        // After the late skip this is about -0.08 s, which runs no frames at all.
        seconds(24.0 - vp::engine().time().time + 0.1);
        EXPECT_EQ(vp::scenes().activeIndex(), 2) << "the main menu, skipped or not";
    }
}

TEST_F(CutScenesTest, TheChooserShowsOnlyTheAskedCutSceneAndIgnoresOtherNumbers) {
    auto* chooser = vp::engine().createObject("Chooser")->addComponent<CutSceneTesting>();
    std::vector<vp::SceneObject*> roots;
    for (const char* n : {"Yard", "Cells", "Gate", "Roof"}) {
        roots.push_back(vp::engine().createObject(n));
        chooser->CutScenes.emplace_back(roots.back());
    }
    struct Case {
        int n;
        std::vector<bool> shown;
    };
    // The rows share one chooser and run in order: 3 and -1 must leave the Gate that row 2 showed,
    // even though a fourth root exists.
    for (const Case& c : std::vector<Case>{{1, {false, true, false, false}},
                                           {2, {false, false, true, false}},
                                           {3, {false, false, true, false}},
                                           {-1, {false, false, true, false}},
                                           {0, {true, false, false, false}}}) {
        chooser->CutSceneLoader(c.n);
        std::vector<bool> shown;
        for (vp::SceneObject* r : roots) shown.push_back(r->activeSelf());
        EXPECT_EQ(shown, c.shown) << c.n;
    }
}

TEST_F(CutScenesTest, TheHandOverSwitchesTheCutSceneOffAndPlayOnAndBackOff) {
    vp::SceneObject* cut = vp::engine().createObject("Opening");
    vp::SceneObject* hud = hidden("Canvas");
    // The object starts inactive so that its lists can be filled before activation does the
    // switching.
    vp::SceneObject* o = hidden("HandOver");
    auto* handOver = o->addComponent<DisableCurrentSceneScript>();
    handOver->Cutscenes.emplace_back(cut);
    handOver->ObjectsToEnable.emplace_back(hud);
    handOver->ObjectsToEnable.emplace_back(nullptr);  // a slot left empty in the scene
    EXPECT_TRUE(cut->activeSelf());
    o->setActive(true);
    EXPECT_EQ(DisableCurrentSceneScript::Instance.get(), handOver);
    EXPECT_FALSE(cut->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    handOver->AllObjectsDisable();
    EXPECT_FALSE(hud->activeSelf());
    vp::engine().destroyImmediate(o);
    EXPECT_EQ(DisableCurrentSceneScript::Instance.get(), nullptr);
}

}  // namespace
}  // namespace vorthane
