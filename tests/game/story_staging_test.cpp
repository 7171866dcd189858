// How each story level stages its cast for the follow camera: at a level's start the companion
// stands where the camera shows it clear of the HUD's controls. The real story scene is loaded from
// content/ at the shapes the game runs at, and the companion's outline is projected through the
// main camera onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/ui/ui_rect.h"
#include "shell/level_selection.h"

namespace vorthane {
namespace {

class StoryStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::scenes().init(VORTHANE_CONTENT_DIR));
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    }
    void TearDown() override {
        clean();
        vp::log::setOutputEnabled(true);
    }
    static void clean() {
        vp::input().setScreenSize(1280, 720);
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::sdk::resetAll();
        LevelSelection::levelNumber = 0;
    }
};

// The screen rectangle (pixels, bottom-left origin) round a standing figure's outline.
vp::ScreenRect figureOnScreen(const vp::Camera& camera, vp::Vec3 feet, vp::Vec2 screen) {
    vp::ScreenRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    const vp::Vec3 right = camera.transform().right() * 0.4f;
    for (float up : {0.0f, 0.9f, 1.8f})
        for (float side : {-1.0f, 1.0f}) {
            vp::Vec3 v = camera.worldToViewportPoint(feet + vp::Vec3(0, up, 0) + right * side, screen.x / screen.y);
            r.min = glm::min(r.min, vp::Vec2(v.x * screen.x, v.y * screen.y));
            r.max = glm::max(r.max, vp::Vec2(v.x * screen.x, v.y * screen.y));
        }
    return r;
}

bool overlap(const vp::ScreenRect& a, const vp::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(StoryStagingTest, AtEveryLevelsStartTheCompanionStandsClearOfTheControls) {
    const char* kControls[] = {"Canvas/HudPanel/AttackButton", "Canvas/HudPanel/ComboButton",
                               "Canvas/HudPanel/SpecialPowerButton", "Canvas/HudPanel/Joystick"};
    const int story = [] {
        for (const vp::SceneEntry& s : vp::scenes().catalogue())
            if (s.name == "StoryLevel") return s.index;
        return -1;
    }();
    ASSERT_GE(story, 0);
    for (auto [w, h] : {std::pair{1280, 720}, {800, 1280}, {1440, 1080}})
    for (int level = 0; level < 10; ++level) {
        vp::input().setScreenSize(w, h);
        vp::prefs().setInt("FirstTimeCutScenePlayed", 1);
        LevelSelection::levelNumber = level;
        ASSERT_TRUE(vp::scenes().loadNow(story));
        for (int i = 0; i < 3; ++i) vp::engine().frame(1.0 / 60);
        const vp::Camera* camera = vp::Camera::main();
        vp::SceneObject* companion = vp::engine().findWithTag("CompanionAI");
        ASSERT_TRUE(camera && companion) << level;
        const vp::Vec2 screen(static_cast<float>(w), static_cast<float>(h));
        const vp::ScreenRect figure = figureOnScreen(*camera, companion->transform().position(), screen);
        for (const char* path : kControls) {
            vp::SceneObject* control = vp::engine().findByPath(path);
            ASSERT_NE(control, nullptr) << path;
            EXPECT_FALSE(overlap(figure, vp::UIRect::rectOf(control)))
                << w << "x" << h << " level " << level << ": the companion stands over " << path;
        }
    }
}

}  // namespace
}  // namespace vorthane
