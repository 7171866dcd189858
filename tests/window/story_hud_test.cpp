// The story HUD canvas as the story scene builds it from its template: the panels at their
// numbers, every button's calls, the HUD manager's references into the copy, touch targets and
// safe margins on phone and tablet screens, and (with a display) the round buttons, the alarm
// edge and the binocular drawn from their sprites.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_event.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/gl_renderer.h"
#include "economy/rewarded_video_enable.h"
#include "platform/render/camera.h"
#include "story/level/combo_gauge_refill.h"
#include "story/level/level_end_totals.h"
#include "shell/level_selection.h"
#include "story/level/ui_manager.h"
#include "ui/fade_handler.h"

namespace vorthane {
namespace {

// The panels by number, as the HUD manager and the level manager show them.
constexpr std::array<const char*, 12> kPanels = {
    "HudPanel",       "PausePanel",     "LevelCompletePanel", "LevelFailedPanel",
    "StoryCompletePanel", "ObjectivePanel", "TimeUpPanel",   "InventoryPanel",
    "WireBoardPanel", "LockPickPanel",  "KeypadPanel",        "RateUsPanel"};

// Each test gets its own instance of the StoryHud template, so it can press buttons and toggle
// panels without affecting the next. An ASSERT in SetUp ends only SetUp itself, which is why a
// derived fixture has to ask HasFatalFailure before it uses canvas_ or ui_.
class StoryHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleaning comes first as well as last, so whatever an earlier test in the same process
        // left in the engine, the resources or the prefs cannot leak into this one.
        clean();
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        vp::input().setScreenSize(1920, 1080);
        // A level past the lesson level, so every control is in place from the start.
        LevelSelection::levelNumber = 1;
        vp::SceneObject* original = vp::resources().loadTemplate("StoryHud");
        ASSERT_NE(original, nullptr) << "the StoryHud template does not load";
        // The tests work on the instance and not on the loaded template. References that still
        // pointed into the template would differ from canvas_ and its children, and the pointer
        // comparisons below rely on that.
        canvas_ = vp::engine().instantiate(*original);
        ASSERT_NE(canvas_, nullptr);
        ui_ = canvas_->getComponent<UIManager>();
        ASSERT_NE(ui_, nullptr);
    }
    void TearDown() override {
        clean();
        // levelNumber is static and outlives the fixture, so it is put back by hand; clean() does
        // not touch it.
        LevelSelection::levelNumber = 0;
    }
    // Resets the state shared by the whole process. After this call canvas_ and ui_ must not be
    // used, since the engine they came from has been reset.
    static void clean() {
        vp::engine().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::engine().setTimeScale(1);
    }

    // Takes a path relative to the canvas, such as "HudPanel/Pause", and gives nullptr when
    // nothing is there.
    vp::SceneObject* at(std::string_view path) const {
        vp::Transform* t = canvas_->transform().find(path);
        return t ? t->object() : nullptr;
    }
    // A panel's number is its child index under the canvas: panel(9) is the LockPickPanel.
    // Reordering the template's children therefore changes what the numbered checks look at.
    vp::SceneObject* panel(size_t n) const { return canvas_->transform().children().at(n)->object(); }
    // The first object of that name under `root`, depth first.
    static vp::SceneObject* named(vp::SceneObject* root, std::string_view name) {
        // The root itself counts as a match, and a parent wins over its descendants. Names repeat
        // between panels, so callers start from the narrowest root they can.
        if (root->name == name) return root;
        for (vp::Transform* c : root->transform().children())
            if (vp::SceneObject* o = named(c->object(), name)) return o;
        return nullptr;
    }
    static void showAll(vp::SceneObject* o) {
        // Each object has its own active flag, so showing a parent is not enough: a child that was
        // switched off separately needs its own call.
        o->setActive(true);
        for (vp::Transform* c : o->transform().children()) showAll(c->object());
    }
    static bool under(const vp::SceneObject* o, const vp::SceneObject* root) {
        // Walks up from the object itself, so an object counts as under itself. A null `o` gives
        // false at once, and a null `root` matches no ancestor, so it gives false too.
        for (const vp::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
            if (t->object() == root) return true;
        return false;
    }

    vp::SceneObject* canvas_ = nullptr;
    UIManager* ui_ = nullptr;
};

TEST_F(StoryHudTest, PanelsSitAtTheirNumbersAndTheObjectiveOpensOverThePlayHud) {
    ASSERT_EQ(canvas_->name, "Canvas");
    // Both sizes are asserted before the loop, because the loop indexes the canvas children and
    // ui_->panels with the same i.
    ASSERT_EQ(canvas_->transform().children().size(), kPanels.size());
    ASSERT_EQ(ui_->panels.size(), kPanels.size());
    for (size_t i = 0; i < kPanels.size(); ++i) {
        SCOPED_TRACE(kPanels[i]);
        EXPECT_EQ(panel(i)->name, kPanels[i]);
        EXPECT_EQ(ui_->panels[i].get(), panel(i));
        EXPECT_EQ(panel(i)->activeSelf(), i == 0 || i == 5) << "only the play HUD and the objective start shown";
    }
    // The rating prompt is reachable in two ways, as panel 11 and through its own field; both must
    // lead to the same object in this copy.
    EXPECT_EQ(ui_->RateUsPrefab.get(), panel(11));
}

TEST_F(StoryHudTest, NamedButtonsCallTheHudManagerWithTheirOwnNames) {
    const std::vector<std::pair<size_t, std::vector<const char*>>> kButtons = {
        {0, {"Pause", "ObjectiveShow"}},
        {1, {"Resume", "Restart", "Home"}},
        {2, {"Next", "Home", "RateUs", "MoreApps"}},
        {3, {"Restart", "Home"}},
        {4, {"Next", "Home", "RateUs", "MoreApps"}},
        {5, {"ObjectiveOk"}},
        {6, {"RewardedVideo", "Home", "Restart"}},
    };
    for (const auto& [n, names] : kButtons)
        for (const char* name : names) {
            SCOPED_TRACE(std::string(kPanels[n]) + "/" + name);
            // The search is limited to the panel because "Home" appears in five of the listed
            // panels; starting at the canvas would find the first one each time.
            vp::SceneObject* o = named(panel(n), name);
            ASSERT_NE(o, nullptr);
            auto* button = o->getComponent<vp::Button>();
            ASSERT_NE(button, nullptr);
            // Exactly one call is required: a second one would make a single press act twice, and
            // with none calls[0] below would not exist.
            ASSERT_EQ(button->onClick.calls.size(), 1u);
            const vp::EventCall& call = button->onClick.calls[0];
            EXPECT_EQ(call.target.get(), canvas_) << "calls this copy's canvas, not the template's";
            EXPECT_EQ(call.component, "UIManager");
            EXPECT_EQ(call.method, "btnEvents");
            // The type is asserted first, since the next line dereferences what as<std::string>()
            // returns.
            ASSERT_TRUE(call.argument.is<std::string>());
            EXPECT_EQ(*call.argument.as<std::string>(), name);
        }
    // No button anywhere passes a name other than its own.
    for (vp::Button* b : canvas_->getComponentsInChildren<vp::Button>(true))
        for (const vp::EventCall& call : b->onClick.calls)
            if (call.method == "btnEvents") {
                // This sweep also covers inactive buttons and those missing from the table above,
                // so a new button wired to btnEvents is checked without being listed. Calls to
                // other methods are passed over.
                ASSERT_TRUE(call.argument.is<std::string>()) << b->object()->path();
                EXPECT_EQ(*call.argument.as<std::string>(), b->object()->name) << b->object()->path();
            }
}

TEST_F(StoryHudTest, ActionButtonsCallThePrisonerAndTheHudManager) {
    struct Call {
        const char* who;  // singleton type, or the component on the canvas
        const char* method;
    };
    // The order within each list matters, because calls are compared index by index. The combo
    // button, for example, must reach the player first, the HUD manager second and the tutorial
    // last.
    const std::vector<std::pair<const char*, std::vector<Call>>> kActions = {
        {"HudPanel/AttackButton", {{"ThirdPersonPlayer", "attack"}, {"TutorialButton", "DisableTutorial"}}},
        {"HudPanel/ComboButton",
         {{"ThirdPersonPlayer", "comboAttack"}, {"UIManager", "comboButtonPressed"}, {"TutorialButton", "DisableTutorial"}}},
        {"HudPanel/NightVisionButton", {{"UIManager", "activatingNightVision"}}},
    };
    for (const auto& [path, calls] : kActions) {
        SCOPED_TRACE(path);
        vp::SceneObject* o = at(path);
        ASSERT_NE(o, nullptr);
        auto* button = o->getComponent<vp::Button>();
        ASSERT_NE(button, nullptr);
        // Asserted so that an extra or missing call stops here, before the loop indexes both lists
        // with the same i.
        ASSERT_EQ(button->onClick.calls.size(), calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            const vp::EventCall& c = button->onClick.calls[i];
            EXPECT_EQ(c.method, calls[i].method);
            // A call names its receiver either by singleton type or by target object plus
            // component. `who` is compared with whichever is in use, and the target is checked
            // only in the second case.
            if (c.singleton.empty()) {
                EXPECT_EQ(c.component, calls[i].who);
                // The HUD manager's calls go to the canvas, a control's own lesson to the control.
                EXPECT_EQ(c.target.get(), c.component == "UIManager" ? canvas_ : o);
            } else {
                EXPECT_EQ(c.singleton, calls[i].who);
            }
        }
    }
    // The special-power button counts its uses itself, so its calls go to its own behaviour.
    vp::SceneObject* power = at("HudPanel/SpecialPowerButton");
    ASSERT_NE(power, nullptr);
    const auto& powerCalls = power->getComponent<vp::Button>()->onClick.calls;
    ASSERT_EQ(powerCalls.size(), 2u);
    for (const vp::EventCall& c : powerCalls) {
        EXPECT_EQ(c.target.get(), power);
        EXPECT_EQ(c.component, "specialPowerStory");
    }
    // The two calls are pinned in order: the down state is set before the use is carried out.
    EXPECT_EQ(powerCalls[0].method, "SetDownState");
    EXPECT_EQ(powerCalls[1].method, "YesBtnClicked");
    // The special power and night vision wait for the level to offer them.
    EXPECT_FALSE(at("HudPanel/SpecialPowerButton")->activeSelf());
    EXPECT_FALSE(at("HudPanel/NightVisionButton")->activeSelf());
}

TEST_F(StoryHudTest, DoorAndBribePromptsOpenTheirPanels) {
    // The HUD starts with the objective open over it, so play is selected first. The door button
    // sits under the HudPanel and can be active in the hierarchy only while that panel is.
    ui_->activatingPanels(0);
    ui_->doorButtonActivation(true);
    ASSERT_TRUE(ui_->doorOpneButton->activeInHierarchy());
    ASSERT_TRUE(ui_->doorOpneButton->getComponent<vp::Button>()->click());
    EXPECT_TRUE(panel(9)->activeSelf()) << "the door button opens the lock-picking panel";
    // Lock picking opens on top of play: panel 0 has to stay active beside panel 9.
    EXPECT_TRUE(panel(0)->activeSelf());

    // Returns to plain play so the bribe half does not depend on what the door half opened.
    ui_->activatingPanels(0);
    ui_->BribeButton->setActive(true);
    // Checked closed beforehand, so the later check proves that the click opened it.
    ASSERT_FALSE(ui_->BribeDialogue->activeSelf());
    ASSERT_TRUE(ui_->BribeButton->getComponent<vp::Button>()->click());
    EXPECT_TRUE(ui_->BribeDialogue->activeInHierarchy());
    vp::SceneObject* close = named(ui_->BribeDialogue.get(), "BribeClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->getComponent<vp::Button>()->click());
    EXPECT_FALSE(ui_->BribeDialogue->activeSelf());
}

TEST_F(StoryHudTest, HudManagerAndHelpersReferToThisCopy) {
    // Turns a component reference into the object it sits on. An empty reference becomes nullptr,
    // so a missing link shows as a failed comparison and not as a crash.
    auto of = [](const auto& ref) -> const vp::SceneObject* { return ref ? ref->object() : nullptr; };
    const std::vector<std::pair<const char*, const vp::SceneObject*>> kRefs = {
        {"HudPanel/Experience/Value", of(ui_->txt_expirence)},
        {"HudPanel/Countdown/Time", of(ui_->gamePlayTimer)},
        {"ObjectivePanel/Box/ObjectiveText", of(ui_->objectiveText)},
        {"LevelCompletePanel/Box/CashTotal/CashValue", of(ui_->txt_levelCompCash)},
        {"LevelCompletePanel/Box/ExpTotal/ExpValue", of(ui_->txt_levelCompExp)},
        {"HudPanel/DoorButton", ui_->doorOpneButton.get()},
        {"HudPanel/AlarmOverlay", ui_->imgObject.get()},
        {"HudPanel/NightVisionButton", ui_->btnNightVision.get()},
        {"HudPanel/CurrentTask", of(ui_->currentTaskText)},
        {"HudPanel/ComboButton", of(ui_->comboButton)},
        {"HudPanel/ComboButton/ComboFill", of(ui_->comboFillerImage)},
        {"HudPanel/Pause", ui_->pauseButton.get()},
        {"TimeUpPanel/Box/MoreHealth", ui_->imgHealth.get()},
        {"TimeUpPanel/Box/MoreTime", ui_->imgTime.get()},
        {"HudPanel/WarningText", ui_->WarningText.get()},
        {"HudPanel/BribeDialogue", ui_->BribeDialogue.get()},
        {"HudPanel/BribeButton", ui_->BribeButton.get()},
        {"RateUsPanel", ui_->RateUsPrefab.get()},
        {"HudPanel/FadeBlocker", canvas_->getComponent<FadeHandler>()->faderObject.get()},
    };
    for (const auto& [path, got] : kRefs) {
        SCOPED_TRACE(path);
        // Without this, a path that no longer exists and a reference that was never set would both
        // be null and compare equal.
        ASSERT_NE(at(path), nullptr);
        EXPECT_EQ(got, at(path));
    }
    EXPECT_EQ(ui_->fadeHandler.get(), canvas_->getComponent<FadeHandler>());
    EXPECT_EQ(ui_->comboFillerImage->type, vp::ImageType::Filled);

    auto* refill = at("HudPanel/ComboButton")->getComponent<ComboGaugeRefill>();
    ASSERT_NE(refill, nullptr);
    // The refill helper and the HUD manager must share one button and one fill image; otherwise
    // one would empty a gauge that the other never refills.
    EXPECT_EQ(refill->comboButton.get(), ui_->comboButton.get());
    EXPECT_EQ(refill->comboFillerImage.get(), ui_->comboFillerImage.get());
    // The story-complete panel has its own pair of total texts, held by its LevelEndTotals, while
    // the HUD manager's cash and experience texts are those of the level-complete panel.
    auto* totals = panel(4)->getComponent<LevelEndTotals>();
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(of(totals->cashText), at("StoryCompletePanel/Box/CashTotal/CashValue"));
    EXPECT_EQ(of(totals->expText), at("StoryCompletePanel/Box/ExpTotal/ExpValue"));
    EXPECT_NE(panel(6)->getComponent<RewardedVideoEnable>(), nullptr) << "the second chance sits on the time-up panel";
}

// Every button at least 120 reference px square, inside the 48 px margins, and 24 px clear of the
// other buttons of its panel; the play HUD's pieces clear of each other too. Checked with
// everything shown, on 16:9, 20:9 and 4:3 screens.
TEST_F(StoryHudTest, TouchTargetsStayBigClearAndInsideTheSafeMargins) {
    showAll(canvas_);
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{1920, 1080}, Screen{2400, 1080}, Screen{1440, 1080}, Screen{2048, 1536}}) {
        // Set before the scale factor and the rects are read, so that both belong to this screen.
        vp::input().setScreenSize(s.w, s.h);
        const float k = canvas_->getComponent<vp::Canvas>()->scaleFactor();
        // Reference pixels become screen pixels through k, with half a pixel of slack for
        // rounding. At k = 1 the limits are a margin of 47.5, a gap of 23.5 and a target of 119.5.
        const float margin = 48 * k - 0.5f, gap = 24 * k - 0.5f, target = 120 * k - 0.5f;
        // Round buttons keep their distance as circles, everything else as rectangles.
        auto round = [](const vp::SceneObject* o) {
            const auto* image = o->getComponent<vp::Image>();
            return image && image->spriteName() == "HudCircle";
        };
        auto clear = [&](const vp::SceneObject* a, const vp::SceneObject* b) {
            const vp::ScreenRect ra = vp::UIRect::rectOf(a), rb = vp::UIRect::rectOf(b);
            // Only a pair of discs is measured between centres, with widths taken as diameters.
            // Two 120 px discs at k = 1 need 60 + 60 + 23.5 = 143.5 px. A disc beside a rectangle
            // falls through to the rectangle test.
            if (round(a) && round(b))
                return glm::length(ra.centre() - rb.centre()) >= (ra.size().x + rb.size().x) * 0.5f + gap;
            // One axis with enough space is sufficient: pieces side by side may share the same
            // height range, and stacked ones the same width range.
            return ra.max.x + gap <= rb.min.x || rb.max.x + gap <= ra.min.x || ra.max.y + gap <= rb.min.y ||
                   rb.max.y + gap <= ra.min.y;
        };
        for (size_t n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}) {  // the inventory and the rating prompt bring their own
            std::vector<vp::SceneObject*> pieces;
            for (vp::Button* b : panel(n)->getComponentsInChildren<vp::Button>(true)) {
                // The bribe dialogue and a mini-game's pause overlay are panels of their own.
                if (n == 0 && under(b->object(), at("HudPanel/BribeDialogue"))) continue;
                // In a panel without a "Paused" object, named() gives nullptr, under() is then
                // false and the button stays in the check.
                if (n >= 8 && under(b->object(), named(panel(n), "Paused"))) continue;
                pieces.push_back(b->object());
            }
            if (n == 0)
                for (const char* p : {"Countdown", "Experience", "CurrentTask", "WarningText", "Minimap"})
                    pieces.push_back(at(std::string("HudPanel/") + p));
            for (size_t i = 0; i < pieces.size(); ++i) {
                const vp::ScreenRect r = vp::UIRect::rectOf(pieces[i]);
                SCOPED_TRACE(pieces[i]->path() + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
                // The HUD's readouts and minimap are in the list for margins and spacing only; the
                // minimum size applies to pieces that can be pressed.
                if (pieces[i]->getComponent<vp::Button>()) {
                    EXPECT_GE(r.size().x, target);
                    EXPECT_GE(r.size().y, target);
                }
                EXPECT_GE(r.min.x, margin);
                EXPECT_GE(r.min.y, margin);
                EXPECT_LE(r.max.x, s.w - margin);
                EXPECT_LE(r.max.y, s.h - margin);
                // Starts at i + 1 so each pair is tested once and no piece is compared with
                // itself.
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_TRUE(clear(pieces[i], pieces[j])) << "overlaps " << pieces[j]->path();
            }
        }
    }
}

// ---- The picture (needs a display; skipped without one) ----

using Rgb = std::array<int, 3>;

// Adds a hidden GL window to the fixture, so that the HUD can be drawn and single pixels read
// back.
class StoryHudPictureTest : public StoryHudTest {
protected:
    static constexpr int kW = 960, kH = 540;
    void SetUp() override {
        StoryHudTest::SetUp();
        if (HasFatalFailure()) return;
        // The UI's screen size has to equal the drawn size, because rects from UIRect are used
        // directly as pixel positions in read().
        vp::input().setScreenSize(kW, kH);
        // A machine without a display skips the test instead of failing it. TearDown still runs
        // after a skip, so it has to cope with a window, context or renderer that was never made.
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) GTEST_SKIP() << "no display";
        // SDL applies these attributes when the window and context are created, so they have to
        // come before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("hud", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_ || !(context_ = SDL_GL_CreateContext(window_))) GTEST_SKIP() << "no GL 3.3 context";
        renderer_ = std::make_unique<vp::window::GlRenderer>();
        // Runs after SDL_GL_CreateContext, which also makes the new context current; the renderer
        // needs one for its GL calls.
        ASSERT_TRUE(renderer_->init(false, "/usr/share/fonts/truetype/dejavu", VORTHANE_CONTENT_DIR));
        // A pale world behind the HUD, so overlays show against it.
        vp::SceneObject* eye = vp::engine().createObject("Eye");
        // A clear colour of 0.8 is about 204 of 255 per channel, the background that the
        // brightness limits in the test are measured against.
        eye->addComponent<vp::Camera>()->clearColor = {0.8f, 0.8f, 0.8f, 1};
    }
    void TearDown() override {
        // The renderer goes first, while the context its GL objects live in still exists; then the
        // context, its window and the libraries. The base TearDown comes last.
        renderer_.reset();
        vp::engine().reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        SDL_Quit();
        StoryHudTest::TearDown();
    }
    // Draws the picture and reads the pixel at `p` (screen pixels from the bottom-left).
    Rgb read(vp::Vec2 p) {
        // Draws afresh on each call, so a change made between two reads shows up in the second
        // one.
        renderer_->draw(kW, kH);
        glFinish();
        unsigned char px[4] = {};
        // glReadPixels counts rows from the bottom, as the UI rects do here, so y is not flipped.
        // Fractions are cut off and alpha is dropped.
        glReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    // A band and not an exact colour, which leaves room for blending. The grey background fails
    // it: its green, about 204, is above 170 and its blue is far above 80.
    static bool orange(Rgb c) { return c[0] > 200 && c[1] > 110 && c[1] < 170 && c[2] < 80; }

    // Null until created, which is how TearDown knows what there is to release.
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<vp::window::GlRenderer> renderer_;
};

TEST_F(StoryHudPictureTest, RoundButtonsAlarmEdgeAndBinocularComeFromTheirSprites) {
    ui_->activatingPanels(0);  // play: no panel over the HUD
    const vp::ScreenRect attack = vp::UIRect::rectOf(at("HudPanel/AttackButton"));
    EXPECT_TRUE(orange(read(attack.centre() + vp::Vec2(0, attack.size().y * 0.3f))));
    // The point lies inside the square but outside the disc. For a 60 px button it is 27 px from
    // the centre on both axes, about 38 px away, beyond the 30 px radius.
    EXPECT_FALSE(orange(read(attack.min + vp::Vec2(3, 3)))) << "the attack button is round, not square";

    // The combo gauge empties with the press and is drawn as a part-filled disc.
    const vp::ScreenRect combo = vp::UIRect::rectOf(at("HudPanel/ComboButton"));
    // Sits about 0.36 of the diameter from the centre, up and to the right, so it is well inside
    // the disc. The same point is read before and after the press, so only the gauge can change
    // the answer.
    const vp::Vec2 upper = combo.centre() + vp::Vec2(combo.size().x * 0.2f, combo.size().y * 0.3f);
    EXPECT_TRUE(orange(read(upper)));
    ui_->comboButtonPressed();
    EXPECT_FALSE(orange(read(upper)));

    const vp::Vec2 edge{kW * 0.5f, 4}, middle{kW * 0.5f, kH * 0.45f};
    // Taken with the alarm still off, as the baseline for the drop in green. Over a green of 204,
    // the alarm has to bring it below 144.
    Rgb before = read(edge);
    ui_->imgObject->setActive(true);
    Rgb alarmed = read(edge);
    EXPECT_LT(alarmed[1], before[1] - 60) << "the alarm reddens the screen edge";
    EXPECT_GT(alarmed[0], alarmed[1] + 60);

    // The alarm is hidden again so its red does not mix into the binocular's readings.
    ui_->imgObject->setActive(false);
    at("HudPanel/Binocular")->setActive(true);
    // At 2% of the width this is pixel column 19, far to the left of the lenses.
    Rgb side = read({kW * 0.02f, kH * 0.5f});
    Rgb lens = read(middle);
    EXPECT_LT(side[0] + side[1] + side[2], 60) << "outside the lenses is dark";
    // The sum of three channels: the bare background gives about 612, so 450 allows some darkening
    // but not the mask, which must stay under 60.
    EXPECT_GT(lens[0] + lens[1] + lens[2], 450) << "the world shows through the lenses";
}

}  // namespace
}  // namespace vorthane
