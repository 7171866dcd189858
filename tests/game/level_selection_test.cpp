// The story level-selection screen: which levels are open, offered for a video or locked, the
// selection and its padlock, unlocking by a reward, and the single click action per button.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "services/plugins_initialization.h"
#include "shell/constant_values.h"
#include "shell/level_selection.h"
#include "shell/levels.h"

namespace vorthane {
namespace {

// Builds the level-selection screen from bare engine objects, presses its buttons and checks which
// cells end up open, offered, locked or selected. open() stores the progress, wires the references
// while both root objects are inactive, then activates them; run() steps frames so that animations
// advance, and selectedCell() and noticeOpen() read the outcome. The engine, the preferences, the
// log and a few static fields outlive a single test, so SetUp puts them back first. The 1/64 s
// step is exact in binary, so summed frame times carry no rounding error.
constexpr double kDt = 1.0 / 64;
constexpr int kCells = 10;

// Non-owning pointers to one level's objects. open() overwrites them, and they must not be used
// after the engine is reset.
struct Cell {
    vp::SceneObject* object = nullptr;
    Levels* level = nullptr;
    vp::Button* button = nullptr;
};

// The screen as the scene builds it: the main camera with LevelSelection first, then a canvas
// with the level list (panel 0), an unused panel 1 and the lock notice (panel 2).
class LevelSelectionTest : public ::testing::Test {
protected:
    // Also called by hand from the test that loops over several stored values, so it must be able
    // to run twice in a row.
    void SetUp() override {
        vp::engine().reset();
        vp::prefs().deleteAll();
        vp::log::clearRecord();
        vp::log::setOutputEnabled(false);
        PluginsInitialization::isRewarded = false;
        ConstantValues::AssetBundleLoaded = false;
        // -1 is no cell's index, so a later match proves that the screen itself wrote the number.
        LevelSelection::levelNumber = -1;
    }
    void TearDown() override {
        vp::engine().reset();
        vp::prefs().deleteAll();
        vp::log::setOutputEnabled(true);
    }

    // Builds and opens the screen with "Levels" stored as `levels` (none: a fresh installation).
    void open(int levels = -1) {
        // A negative argument leaves the key absent, which is a different case from storing 0.
        if (levels >= 0) vp::prefs().setInt("Levels", levels);
        auto& e = vp::engine();
        // Created inactive, like the canvas below, so that no component comes alive before its
        // references are filled in.
        camera = e.createObject("Main Camera", nullptr, false);
        camera->tag = "MainCamera";
        camera->addComponent<vp::Camera>();
        selection = camera->addComponent<LevelSelection>();

        canvas = e.createObject("Canvas", nullptr, false);
        for (int p = 0; p < 3; ++p) selection->panels.emplace_back(e.createObject("Panel" + std::to_string(p), canvas));
        container = e.createObject("Container", selection->panels[0].get());
        selection->container = container;
        for (int i = 0; i < kCells; ++i) {
            // One container position per level, 100 units apart: with level 3 stored the list is
            // expected at x = -300.
            selection->containerPos.push_back(-100.0f * static_cast<float>(i));
            Cell& c = cells[i];
            c.object = e.createObject("Level" + std::to_string(i), container);
            c.button = c.object->addComponent<vp::Button>();
            c.level = c.object->addComponent<Levels>();
            c.level->btn = c.button;
            auto part = [&](const char* name, vp::Vec3 at = {}) {
                vp::SceneObject* o = e.createObject(name, c.object);
                o->transform().setLocalPosition(at);
                return o;
            };
            c.level->leftCellRod = part("LeftRod", {-57, 4, 1});
            c.level->rightCellRod = part("RightRod", {92, 4, 1});
            // Only the left bar gets a UI rectangle, starting at the same x and y as its
            // transform, so the bar test can check that the two move together.
            c.level->leftCellRod->addComponent<vp::UIRect>()->anchoredPosition = {-57, 4};
            c.level->lockImage = part("Lock");
            c.level->unlockImage = part("Unlock");
            c.level->brokenLockImage = part("Broken");
            c.level->LockPanel = part("LockPanel");
            c.level->darkLayer = part("Dark");
            c.level->levelNumObject = part("Number");
            c.level->rewardedVideoText = part("Video");
        }
        // The camera goes first because LevelSelection sits on it; the cells under the canvas come
        // alive after it.
        camera->setActive(true);
        canvas->setActive(true);
    }
    // Rounds to the nearest whole frame: run(0.5) gives 32 frames, and run(1.2), which is 76.8
    // steps, gives 77.
    void run(double seconds) {
        for (double t = 0; t + kDt / 2 < seconds; t += kDt) vp::engine().frame(kDt);
    }
    // Reads the object's own flag, not its parents', so a cell part can count as shown while its
    // panel is hidden. An empty reference counts as hidden.
    static bool shown(const vp::Ref<vp::SceneObject>& o) { return o && o->activeSelf(); }
    bool noticeOpen() const { return shown(selection->panels[2]) && !shown(selection->panels[0]); }
    // The one level that reads as selected (padlock broken, cover off), or -1.
    int selectedCell() const {
        // The scan goes on after a match, because stopping at the first would let a second
        // selected cell pass unnoticed.
        int found = -1;
        for (int i = 0; i < kCells; ++i) {
            const Levels& l = *cells[i].level;
            if (!l.isSelected) continue;
            EXPECT_EQ(found, -1) << "two selected levels";
            EXPECT_TRUE(shown(l.brokenLockImage));
            EXPECT_FALSE(shown(l.LockPanel) || shown(l.darkLayer) || shown(l.levelNumObject) || shown(l.lockImage));
            found = i;
        }
        return found;
    }
    // A count of 0 would mean a dead button, and 2 would run the action twice on one click.
    void expectOneClickActionEach() const {
        for (int i = 0; i < kCells; ++i) EXPECT_EQ(cells[i].button->onClick.listenerCount(), 1u) << "level " << i;
    }

    vp::SceneObject* camera = nullptr;
    vp::SceneObject* canvas = nullptr;
    vp::SceneObject* container = nullptr;
    LevelSelection* selection = nullptr;
    std::array<Cell, kCells> cells{};
};

// What each button does, by stored "Levels": open up to it, a video offer right after it, the
// lock notice beyond; the stored level opens selected.
TEST_F(LevelSelectionTest, StoredLevelsDecideOpenOfferedAndLockedButtons) {
    // The three cases are a missing key, a middle value and the last cell. With 3, cells 0 to 2
    // are dimmed, 3 is selected, 4 is offered and 5 to 9 are locked. With 9 there is no cell 10,
    // so nothing is offered and the click loop below has no rounds.
    for (int levels : {-1, 3, 9}) {
        SCOPED_TRACE("Levels " + std::to_string(levels));
        SetUp();
        open(levels);
        const int n = levels < 0 ? 0 : levels;
        EXPECT_EQ(LevelSelection::levelNumber, n);
        EXPECT_FLOAT_EQ(container->transform().localPosition().x, -100.0f * n);
        EXPECT_TRUE(shown(selection->panels[0]));
        EXPECT_FALSE(shown(selection->panels[1]) || shown(selection->panels[2]));
        // Long enough for the padlock to finish opening; the selected look is complete only after
        // that.
        run(1.2);
        EXPECT_EQ(selectedCell(), n);
        expectOneClickActionEach();
        for (int i = 0; i < kCells; ++i) {
            const Levels& l = *cells[i].level;
            EXPECT_EQ(shown(l.rewardedVideoText), i == n + 1) << "level " << i;
            if (i < n) {
                EXPECT_TRUE(shown(l.LockPanel) && shown(l.darkLayer) && shown(l.levelNumObject)) << "level " << i;
            }
        }
        // The buttons beyond the offer open the lock notice; the offered one asks for a video.
        for (int i = n + 1; i < kCells; ++i) {
            // The previous click may have left the lock notice open, so the list is brought back
            // before each press.
            selection->activatingPanels(0);
            // Without this, the message logged for the offered cell would still be found when the
            // locked cells are checked.
            vp::log::clearRecord();
            cells[i].button->click();
            EXPECT_EQ(noticeOpen(), i > n + 1) << "level " << i;
            EXPECT_EQ(vp::log::contains("rewarded video skipped"), i == n + 1) << "level " << i;
        }
        EXPECT_EQ(LevelSelection::levelNumber, n) << "a locked button selects nothing";
        TearDown();
    }
}

TEST_F(LevelSelectionTest, SelectingThenUnlockingGrowsTheStoredLevelsAndSelectsTheNewLevel) {
    open(3);
    run(1.2);
    cells[1].button->click();
    // The number changes within the click itself, while the cell's look needs the frames that
    // follow.
    EXPECT_EQ(LevelSelection::levelNumber, 1);
    run(1.2);
    EXPECT_EQ(selectedCell(), 1);
    EXPECT_TRUE(shown(cells[3].level->LockPanel)) << "the former selection is dimmed again";

    // Called directly in place of a watched video. The stored value grows from 3 to 4, the new
    // level becomes the selection and the offer moves on to cell 5.
    cells[4].level->GiveReward();
    EXPECT_EQ(vp::prefs().getInt("Levels"), 4);
    EXPECT_EQ(LevelSelection::levelNumber, 4);
    EXPECT_TRUE(PluginsInitialization::isRewarded);
    run(1.2);
    EXPECT_EQ(selectedCell(), 4);
    EXPECT_TRUE(shown(cells[5].level->rewardedVideoText));
    EXPECT_FALSE(shown(cells[4].level->rewardedVideoText));
    expectOneClickActionEach();
}

TEST_F(LevelSelectionTest, ReEnablingTheListKeepsExactlyOneClickActionPerButton) {
    open(2);
    for (int k = 0; k < 3; ++k) {
        // No frame runs between the two calls, so the count has to hold through the activation
        // changes alone.
        container->setActive(false);
        container->setActive(true);
    }
    expectOneClickActionEach();
    // With 2 stored the offer is cell 3, so cell 9 is well inside the locked range.
    cells[9].button->click();
    EXPECT_TRUE(noticeOpen());
}

// A quick second pick wins, and the first cell, whose padlock was still opening, ends dimmed.
TEST_F(LevelSelectionTest, TheLastPickWinsOverAPadlockStillOpening) {
    open(3);
    run(1.2);
    cells[0].button->click();
    // Half a second leaves the first padlock partway through, so the second pick has to overtake
    // it.
    run(0.5);
    cells[2].button->click();
    run(1.5);
    EXPECT_EQ(LevelSelection::levelNumber, 2);
    EXPECT_EQ(selectedCell(), 2);
    const Levels& first = *cells[0].level;
    EXPECT_TRUE(shown(first.LockPanel) && shown(first.darkLayer) && shown(first.levelNumObject));
    EXPECT_FALSE(shown(first.brokenLockImage));
}

TEST_F(LevelSelectionTest, BarsSlideOpenOnTheSelectedCellAndSnapShutOnTheOthers) {
    open(1);
    run(1.2);
    vp::Transform& left = cells[1].level->leftCellRod->transform();
    vp::Transform& right = cells[1].level->rightCellRod->transform();
    const float before = left.localPosition().x;
    vp::engine().frame(kDt);
    // Each frame covers 2 * kDt = 1/32 of the remaining distance. From -57 the first step would be
    // -151/32, about -4.72, giving -61.72.
    EXPECT_NEAR(left.localPosition().x, before + (-208 - before) * 2 * kDt, 1e-3);
    // After 320 such frames about 0.00004 of the distance is left, far below the 0.1 tolerance.
    run(5);
    EXPECT_NEAR(left.localPosition().x, -208, 0.1);
    EXPECT_NEAR(right.localPosition().x, 208, 0.1);
    EXPECT_FLOAT_EQ(left.localPosition().y, 4);
    EXPECT_FLOAT_EQ(right.localPosition().z, 1);
    const vp::UIRect& leftRect = *cells[1].level->leftCellRod->getComponent<vp::UIRect>();
    EXPECT_FLOAT_EQ(leftRect.anchoredPosition.x, left.localPosition().x) << "on the canvas the bar's rectangle follows";
    EXPECT_FLOAT_EQ(leftRect.anchoredPosition.y, 4);

    cells[0].button->click();
    // A single frame must bring both bars back to their starting x exactly, so closing is a jump
    // and not the easing used for opening.
    vp::engine().frame(kDt);
    EXPECT_FLOAT_EQ(left.localPosition().x, -57);
    EXPECT_FLOAT_EQ(right.localPosition().x, 92);
}

TEST_F(LevelSelectionTest, MissingServicesAreLoggedAndSkipped) {
    // The fixture creates no sound, ads or content objects, so each call here has to log or do
    // nothing instead of failing.
    open(0);
    run(1.2);
    EXPECT_TRUE(vp::log::contains("lock sound skipped"));
    cells[1].level->RewardedVideoShow();
    EXPECT_EQ(vp::prefs().getInt("Levels"), 0) << "no ads manager, nothing unlocks";
    selection->StoryModeScene();
    EXPECT_TRUE(vp::log::contains("content panel skipped"));
}

}  // namespace
}  // namespace vorthane
