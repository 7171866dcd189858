// Shared set-up of the story tests: the fixture catalogue (scene 5 the small story level, 6 a
// door yard, 2/3/4/7 stubs), templates from the game's content, and clean singletons.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/sdk/store_review.h"
#include "platform/transition/fader.h"
#include "services/plugins_initialization.h"
#include "services/rate_us_script.h"
#include "shell/level_selection.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane::story_test {

// Gives the story tests a fixed clock and a common start: SetUp() cleans the shared services and
// loads the fixture catalogue, openLevel() loads scene 5 on a chosen level, and frames() or
// seconds() move the game on. Services and statics outlive a single test, so clean() runs both
// before and after each one. gm and ui are set by openLevel() and are not usable before it. One
// frame is 0.02 s, so times in the tests are multiples of that.
inline constexpr double kDt = 1.0 / 50;

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::scenes().init(VORTHANE_FIXTURES_DIR "/story"));
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        // Scene changes asked for during a frame are carried out here; without this system a test
        // would stay in its old scene.
        vp::engine().addSystem(vp::Phase::EndOfFrame, "story_test.scenes", [] { vp::scenes().endOfFrame(); });
    }
    void TearDown() override {
        clean();
        vp::engine().removeSystem("story_test.scenes");
        vp::log::setOutputEnabled(true);
    }
    // A clean start in the middle of a table-driven test.
    void fresh() {
        // Virtual calls, so a derived fixture's own clean-up runs as well.
        TearDown();
        SetUp();
    }
    static void clean() {
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::audio().reset();
        vp::sdk::resetAll();
        vp::sdk::storeReview().reset();
        vp::fader().reset();
        vp::log::clearRecord();
        vp::engine().setTimeScale(1);
        // Statics are untouched by the engine's reset, so each is put back by hand; a new static
        // that tests depend on needs a line here.
        PluginsInitialization::isRewarded = false;
        RateUsScript::PanelShown = false;
        LevelSelection::levelNumber = 0;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) vp::engine().frame(kDt);
    }
    // Rounds to the nearest frame: 0.1 / 0.02 could come out just under 5, and plain truncation
    // would then run 4.
    static void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }

    // Opens the fixture story level on `level`, with the sound manager, and runs its first frame.
    void openLevel(int level) {
        // Set before the load, so the scene starts on this level.
        LevelSelection::levelNumber = level;
        withSound();
        ASSERT_TRUE(vp::scenes().loadNow(5));
        // Taken again on each call, because they belong to the scene just loaded.
        gm = GameManager::Instance.get();
        ui = UIManager::Instance.get();
        ASSERT_TRUE(gm && ui);
        frames(1);
    }
    static void withSound() {
        vp::SceneObject* original = vp::resources().loadTemplate("SoundManager");
        ASSERT_NE(original, nullptr);
        vp::engine().instantiate(*original);
    }
    static vp::SceneObject* find(const char* path) { return vp::engine().findByPath(path); }
    bool panelShown(int i) const { return ui->panels.at(i)->activeSelf(); }
    static int played(const char* clip) { return vp::audio().playCount(clip); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace vorthane::story_test
