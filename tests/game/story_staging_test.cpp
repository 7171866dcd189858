// How each story level stages its cast for the follow camera: at a level's start the companion
// stands where the camera shows it clear of the HUD's controls; and how the HUD's minimap shows a
// goal beyond its range. The real story scene is loaded from content/ at the shapes the game runs
// at, and the companion's outline is projected through the main camera onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/edge_pointer.h"
#include "platform/ui/ui_rect.h"
#include "shell/level_selection.h"

namespace vorthane {
namespace {

class StoryStagingTest : public content_test::ContentTest {
protected:
    void cleanOwn() override { LevelSelection::levelNumber = 0; }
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

// The build index of the story scene, or -1.
int storyScene() {
    for (const vp::SceneEntry& s : vp::scenes().catalogue())
        if (s.name == "StoryLevel") return s.index;
    return -1;
}

TEST_F(StoryStagingTest, AtEveryLevelsStartTheCompanionStandsClearOfTheControls) {
    const char* kControls[] = {"Canvas/HudPanel/AttackButton", "Canvas/HudPanel/ComboButton",
                               "Canvas/HudPanel/SpecialPowerButton", "Canvas/HudPanel/Joystick"};
    const int story = storyScene();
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

// The minimap shows a goal on its range by the goal's own marker; one beyond it by the HUD's goal
// pointer, which stands on the rim of the map's view towards the goal and points at it.
TEST_F(StoryStagingTest, AGoalBeyondTheMinimapsRangeSitsOnItsRimPointingAtIt) {
    const int story = storyScene();
    ASSERT_GE(story, 0);
    vp::prefs().setInt("FirstTimeCutScenePlayed", 1);
    LevelSelection::levelNumber = 1;
    ASSERT_TRUE(vp::scenes().loadNow(story));
    vp::SceneObject* map = vp::engine().findByPath("Canvas/HudPanel/Minimap");
    ASSERT_NE(map, nullptr);
    map->setActive(true);
    for (int i = 0; i < 3; ++i) vp::engine().frame(1.0 / 60);
    vp::SceneObject* pointerObject = vp::engine().findByPath("Canvas/HudPanel/Minimap/GoalPointer");
    ASSERT_NE(pointerObject, nullptr);
    const vp::EdgePointer* pointer = pointerObject->getComponent<vp::EdgePointer>();
    const vp::Camera* mapCamera = vp::Camera::drawingInto("minimap");
    ASSERT_TRUE(pointer && mapCamera);
    vp::SceneObject* goal = pointer->target.get();
    ASSERT_NE(goal, nullptr) << "the pointer follows the level's goal";

    // The map's view in screen pixels (+Y up) and the rim the pointer's centre keeps to.
    const vp::ScreenRect view = vp::UIRect::rectOf(vp::engine().findByPath("Canvas/HudPanel/Minimap/View"));
    const float scale = vp::Canvas::of(pointerObject)->scaleFactor();
    const vp::Vec2 mid = view.centre();
    const vp::Vec2 rim = view.size() * 0.5f - vp::Vec2(pointer->margin * scale);
    const vp::Vec3 over = mapCamera->transform().position();
    const float range = mapCamera->orthographicSize;  // the map shows this far east, west, north and south
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* what;
        float east, north;  // the goal from the map's centre, in metres (north: +Z, the map's up)
        bool shown;
        vp::Vec2 at;
        float angle;
    };
    const Case cases[] = {
        {"in range", 0.5f * range, -0.3f * range, false, {}, 0},
        {"exactly on the rim", range, 0, true, {mid.x + rim.x, mid.y}, 0},
        {"far east", 40 * range, 0, true, {mid.x + rim.x, mid.y}, 0},
        {"far west", -40 * range, 0, true, {mid.x - rim.x, mid.y}, pi},
        {"far north", 0, 40 * range, true, {mid.x, mid.y + rim.y}, pi / 2},
        {"far south", 0, -40 * range, true, {mid.x, mid.y - rim.y}, -pi / 2},
        {"far north-east", 40 * range, 40 * range, true, mid + rim, pi / 4},
        {"far south-west, off the diagonal", -40 * range, -20 * range, true, {mid.x - rim.x, mid.y - rim.y / 2}, std::atan2(-1.0f, -2.0f)},
    };
    for (const Case& c : cases) {
        goal->transform().setPosition({over.x + c.east, goal->transform().position().y, over.z + c.north});
        const vp::EdgePlacement at = pointer->placement();
        EXPECT_EQ(at.shown, c.shown) << c.what;
        if (!c.shown || !at.shown) continue;
        EXPECT_NEAR(at.centre.x, c.at.x, 0.5f) << c.what;
        EXPECT_NEAR(at.centre.y, c.at.y, 0.5f) << c.what;
        EXPECT_NEAR(std::cos(at.angle), std::cos(c.angle), 1e-3f) << c.what;
        EXPECT_NEAR(std::sin(at.angle), std::sin(c.angle), 1e-3f) << c.what;
        EXPECT_TRUE(view.contains(at.centre)) << c.what << ": on the map, not beside it";
    }
}

}  // namespace
}  // namespace vorthane
