// The window's mapping pieces that need no display: SDL keys, controller buttons and sticks,
// window and touch coordinates, and the UI model scaled to the window as the draw list.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/sdl_events.h"
#include "platform/window/sdl_input.h"
#include "platform/window/ui_draw_list.h"
#include "platform/window/window.h"

namespace vp {
namespace {

using window::UiDrawItem;
using window::UiDrawKind;

TEST(WindowKeys, ScancodesMapToTheKeysAtThatPlace) {
    // An SDL scancode names a place on the keyboard, not the letter printed there, so the mapping
    // does not change with the user's layout. AC_BACK, the back button on Android, shares Escape
    // with the keyboard.
    const std::pair<SDL_Scancode, const char*> cases[] = {
        {SDL_SCANCODE_A, "A"},          {SDL_SCANCODE_W, "W"},           {SDL_SCANCODE_Z, "Z"},
        {SDL_SCANCODE_1, "Alpha1"},     {SDL_SCANCODE_0, "Alpha0"},      {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_RETURN, "Return"}, {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_AC_BACK, "Escape"},
        {SDL_SCANCODE_LEFT, "LeftArrow"}, {SDL_SCANCODE_UP, "UpArrow"},  {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_LGUI, "LeftCommand"}, {SDL_SCANCODE_GRAVE, "BackQuote"}, {SDL_SCANCODE_APOSTROPHE, "Quote"},
        {SDL_SCANCODE_KP_0, "Keypad0"}, {SDL_SCANCODE_KP_ENTER, "KeypadEnter"}, {SDL_SCANCODE_F11, "F11"},
    };
    for (auto [code, name] : cases) {
        auto key = window::keyFromScancode(code);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(keyName(*key), name) << SDL_GetScancodeName(code);
    }
    // X sits between W and Y.
    auto x = window::keyFromScancode(SDL_SCANCODE_X);
    ASSERT_TRUE(x.has_value());
    // Checks the enum's order as well as the mapping: the letters must follow one another without
    // gaps, so X is W + 1.
    EXPECT_EQ(static_cast<int>(*x), static_cast<int>(Key::W) + 1);
    // Keys the engine has no name for give no value at all, so the caller can drop them instead of
    // pressing some default key.
    for (SDL_Scancode unknown : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_VOLUMEUP})
        EXPECT_FALSE(window::keyFromScancode(unknown).has_value()) << unknown;
}

TEST(WindowKeys, ControllerButtonsFollowThePadLayoutTheAliasesName) {
    const std::pair<SDL_GameControllerButton, const char*> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "ButtonA"},          {SDL_CONTROLLER_BUTTON_B, "ButtonB"},
        {SDL_CONTROLLER_BUTTON_X, "ButtonX"},          {SDL_CONTROLLER_BUTTON_Y, "ButtonY"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftBumper"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightBumper"},
        {SDL_CONTROLLER_BUTTON_BACK, "Select"},        {SDL_CONTROLLER_BUTTON_START, "Start"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftStickButton"}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightStickButton"},
    };
    // Two tables have to agree here: the one from SDL's buttons to keys and the one from alias
    // names to keys. A change to either alone breaks the pad's named buttons.
    for (auto [button, alias] : cases) EXPECT_EQ(window::keyFromControllerButton(button), keyFromName(alias)) << alias;
    EXPECT_EQ(window::keyFromControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), joystickButtonKey(14));
    EXPECT_FALSE(window::keyFromControllerButton(SDL_CONTROLLER_BUTTON_INVALID).has_value());
    // BUTTON_MAX is one past SDL's last button, so this checks the upper end of the range and
    // INVALID, which is -1, the lower.
    EXPECT_FALSE(window::keyFromControllerButton(SDL_CONTROLLER_BUTTON_MAX).has_value());
}

TEST(WindowKeys, SticksHaveADeadZoneReachFullTravelAndPointUp) {
    EXPECT_EQ(window::stickValue(0, false), 0.0f);
    EXPECT_EQ(window::stickValue(6000, false), 0.0f);  // resting off-centre
    // SDL's range is lopsided, -32768 to 32767, yet full travel must read exactly 1 either way.
    // Dividing both by 32767 would give slightly more than 1 on the negative side.
    EXPECT_FLOAT_EQ(window::stickValue(32767, false), 1.0f);
    EXPECT_FLOAT_EQ(window::stickValue(-32768, false), -1.0f);
    EXPECT_GT(window::stickValue(8000, false), 0.0f);
    // The value is rescaled to start from the edge of the dead zone. A plain 8000 / 32767 would be
    // about 0.24, a jump the moment the stick leaves the zone.
    EXPECT_LT(window::stickValue(8000, false), 0.1f);   // leaves the dead zone near 0, no jump
    EXPECT_FLOAT_EQ(window::stickValue(-32768, true), 1.0f);  // SDL's stick pushed up reads +1
}

TEST(WindowCoordinates, WindowPointsFlipToABottomLeftOriginInDrawablePixels) {
    struct Case {
        Vec2 point, window, drawable, want;
    };
    const Case cases[] = {
        {{0, 0}, {1280, 720}, {1280, 720}, {0, 720}},
        {{0, 720}, {1280, 720}, {1280, 720}, {0, 0}},
        {{100, 20}, {1280, 720}, {1280, 720}, {100, 700}},
        {{640, 360}, {1280, 720}, {2560, 1440}, {1280, 720}},  // high-density display
        {{100, 20}, {1280, 720}, {2560, 1440}, {200, 1400}},
        {{5, 5}, {0, 0}, {1280, 720}, {0, 0}},                 // a minimised window
    };
    for (const Case& c : cases) {
        // The point is flipped in y and scaled by drawable over window size: (100, 20) on the
        // dense display gives 100 * 2 = 200 and (720 - 20) * 2 = 1400. A window of size 0 must
        // give 0, 0 rather than the result of a division by zero.
        Vec2 got = window::windowToScreen(c.point, c.window, c.drawable);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.point.x << "," << c.point.y;
    }
    // Touches come as fractions of the window from its top left, so no window size is needed: 0.25
    // * 1920 = 480 and (1 - 0.1) * 1080 = 972.
    Vec2 touch = window::touchToScreen({0.25f, 0.1f}, {1920, 1080});
    EXPECT_FLOAT_EQ(touch.x, 480);
    EXPECT_FLOAT_EQ(touch.y, 972);
}

// Feeds hand-made SDL events to the feeder, so no window is needed. A test first feeds events and
// then calls frame(), after which the input model shows them as that frame's state.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        feeder.setSizes({1280, 720}, {2560, 1440});  // a dense screen: two pixels a unit
    }
    void TearDown() override {
        // A test may end with the focus lost; the pause is lifted here before the engine is reset.
        if (engine().applicationPaused()) engine().setApplicationPaused(false);
        engine().reset();
        input().reset();
        log::setOutputEnabled(true);
    }
    void feed(SDL_Event e) { feeder.feed(e); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        feed(e);
    }
    // The last argument is SDL's mouse id. 0 stands for an ordinary mouse here, while
    // SDL_TOUCH_MOUSEID marks the mouse events SDL makes out of touches.
    void button(Uint8 which, bool down, int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.which = mouse;
        e.button.x = x;
        e.button.y = y;
        feed(e);
    }
    // x and y are fractions of the window measured from the top left, as SDL reports fingers, not
    // pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        feed(e);
    }
    void focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        feed(e);
    }
    // Only the input model is advanced; the engine runs no frame in these tests.
    void frame() { input().beginFrame(1.0f / 60); }

    window::SdlEventFeeder feeder;
};

TEST_F(WindowEventsTest, KeysAndTheMouseReachTheInputModelInScreenPixels) {
    key(SDL_SCANCODE_A, true);
    button(SDL_BUTTON_LEFT, true, 100, 20);
    button(SDL_BUTTON_RIGHT, true, 100, 20);
    frame();
    EXPECT_TRUE(input().getKeyDown(Key::A));
    EXPECT_TRUE(input().mouseButtonDown(0));
    // The right button can be read as a key too, by the name Mouse1.
    EXPECT_TRUE(input().getKey(Key::Mouse1));
    // Window units times two: 100 becomes 200, and 20 from the top becomes (720 - 20) * 2 = 1400
    // from the bottom.
    EXPECT_FLOAT_EQ(input().mousePosition().x, 200);
    EXPECT_FLOAT_EQ(input().mousePosition().y, 1400);  // near the top of the window
    key(SDL_SCANCODE_A, false);
    button(SDL_BUTTON_LEFT, false, 100, 20);
    frame();
    EXPECT_TRUE(input().getKeyUp(Key::A));
    EXPECT_TRUE(input().mouseButtonUp(0));
}

TEST_F(WindowEventsTest, TouchesAreFingersOnceAndMouseEventsMadeFromThemAreIgnored) {
    // Turned on to make the test strict: with it, a mouse press that got through would become a
    // touch of its own, and the count below would be 3.
    input().setSimulateTouchFromMouse(true);
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    button(SDL_BUTTON_LEFT, true, 320, 540, SDL_TOUCH_MOUSEID);  // SDL's copy of the same touch
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    frame();
    ASSERT_EQ(input().touchCount(), 2);
    // SDL's finger ids can be any number, so they are replaced by small ones in order of arrival:
    // 9001 becomes 1 and 42 becomes 2.
    EXPECT_EQ(input().touch(0).fingerId, 1);
    EXPECT_EQ(input().touch(1).fingerId, 2);
    // 0.25 * 2560 = 640, and (1 - 0.75) * 1440 = 360.
    EXPECT_FLOAT_EQ(input().touch(0).position.x, 640);
    EXPECT_FLOAT_EQ(input().touch(0).position.y, 360);  // a quarter up from the bottom
    EXPECT_FLOAT_EQ(input().mousePosition().x, 640);    // the first touch drives the pointer
    finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
    frame();
    // A lifted finger stays in the list for one frame with the phase Ended, so the game can see it
    // go. The next frame() drops it and frees its id.
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    frame();
    finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);  // a new finger takes the freed id
    frame();
    ASSERT_EQ(input().touchCount(), 2);
    // The finger with id 2 is still down and has moved to the front of the list. The new one comes
    // second but has id 1, so an index must not be taken for a finger id.
    EXPECT_EQ(input().touch(1).fingerId, 1);
}

TEST_F(WindowEventsTest, LosingFocusPausesAndLetsGoOfEverythingUntilFocusComesBack) {
    key(SDL_SCANCODE_W, true);
    frame();
    ASSERT_TRUE(input().getKey(Key::W));
    focus(false);
    // The pause takes effect as soon as the event is fed, while the release of the keys shows at
    // the next frame.
    EXPECT_TRUE(engine().applicationPaused());
    frame();
    EXPECT_FALSE(input().getKey(Key::W));
    // The key is let go as a proper release, so code waiting for the key to come up gets it
    // although SDL sent no key-up event here.
    EXPECT_TRUE(input().getKeyUp(Key::W));
    focus(true);
    EXPECT_FALSE(engine().applicationPaused());
}

TEST_F(WindowEventsTest, ControllersDriveTheJoypadAxesAndButtons) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL counts a stick's y axis downwards, so full up is the negative end; the axis below must
    // still read +1.
    e.caxis.value = -32768;  // pushed up
    feed(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 32767;
    feed(e);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    feed(b);
    frame();
    EXPECT_FLOAT_EQ(input().getAxis("Joypad Up-Down"), 1);
    EXPECT_FLOAT_EQ(input().getAxis("Joypad Left-Right"), 1);
    EXPECT_TRUE(input().getKeyDown(Key::JoystickButton0));
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    feed(gone);
    frame();
    EXPECT_FLOAT_EQ(input().getAxis("Joypad Up-Down"), 0);  // a stick that left does not hold on
}

class WindowDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
    }
    void TearDown() override {
        engine().reset();
        input().reset();
        log::setOutputEnabled(true);
    }

    // A root canvas at 1920x1080 reference with one centred panel and a title text on it.
    SceneObject* addPanelCanvas(const char* name, int sortOrder, Color panel) {
        SceneObject* root = engine().createObject(name);
        root->addComponent<Canvas>()->sortOrder = sortOrder;
        SceneObject* box = engine().createObject("Box", root);
        // Half the reference size in each direction and 100 units above the middle, so that a
        // mistake in size, position or the direction of y shows in the numbers.
        UIRect* rect = box->addComponent<UIRect>();
        rect->sizeDelta = {960, 540};
        rect->anchoredPosition = {0, 100};
        box->addComponent<Image>()->color = panel;
        SceneObject* title = engine().createObject("Title", box);
        // Stretched over the panel, so the text item must come out with the panel's own rectangle
        // at each window size.
        title->addComponent<UIRect>()->stretchToParent();
        Text* text = title->addComponent<Text>();
        text->text = "YOUR PRIVACY";
        text->fontSize = 72;
        text->bold = true;
        return root;
    }
};

TEST_F(WindowDrawListTest, CanvasesScaleToTheWindowSize) {
    SceneObject* root = addPanelCanvas("Ui", 0, Color::fromHex("#2B2F33"));
    // Added after the panel, so it comes third in the draw list: the panel, the title inside it,
    // then the backdrop.
    SceneObject* backdrop = engine().createObject("Backdrop", root);
    backdrop->addComponent<UIRect>()->stretchToParent();
    backdrop->addComponent<Image>()->color = Color{0, 0, 0, 0.6f};
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1280, 720}, Case{1920, 1080}, Case{3840, 2160}, Case{2400, 1080}, Case{1024, 768}}) {
        input().setScreenSize(c.w, c.h);
        // The 1920x1080 reference fitted inside the window.
        float scale = std::min(c.w / 1920.0f, c.h / 1080.0f);
        // The smaller of the two ratios counts. 2400x1080 gives min(1.25, 1) = 1, so the extra
        // width does not enlarge the panel; 1024x768 gives min(0.533, 0.711) = 0.533 and a panel
        // of 512 x 288.
        auto list = window::buildUiDrawList();
        ASSERT_EQ(list.size(), 3u) << c.w << "x" << c.h;
        const UiDrawItem& box = list[0];
        EXPECT_EQ(box.kind, UiDrawKind::Quad);
        EXPECT_NEAR(box.rect.centre().x, c.w / 2.0f, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.rect.centre().y, c.h / 2.0f + 100 * scale, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.rect.size().x, 960 * scale, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(box.rect.size().y, 540 * scale, 0.01f) << c.w << "x" << c.h;
        const UiDrawItem& title = list[1];
        EXPECT_EQ(title.kind, UiDrawKind::Text);
        EXPECT_NEAR(title.rect.min.x, box.rect.min.x, 0.01f);
        EXPECT_NEAR(title.rect.max.y, box.rect.max.y, 0.01f);
        // Font sizes are whole pixels, rounded to the nearest: at 1024x768, 72 * 0.533 = 38.4
        // gives 38.
        EXPECT_EQ(title.pixelSize, static_cast<int>(std::lround(72 * scale))) << c.w << "x" << c.h;
        EXPECT_TRUE(title.bold);
        // Panels round their corners at the canvas's scale; the full-screen backdrop does not.
        EXPECT_NEAR(box.cornerRadius, window::kCornerRadius * scale, 0.01f);
        EXPECT_EQ(title.cornerRadius, 0.0f);
        EXPECT_EQ(list[2].cornerRadius, 0.0f);
        // The backdrop fills the real window, not the fitted 16:9 area, so no bare strips remain
        // at 2400x1080 or 1024x768.
        EXPECT_EQ(list[2].rect.size(), Vec2(c.w, c.h));
    }
}

TEST_F(WindowDrawListTest, CanvasesDrawBySortOrderAndLeaveOutWhatCannotBeSeen) {
    SceneObject* top = addPanelCanvas("Top", 5, Color::fromHex("#F28C28"));
    addPanelCanvas("Bottom", -1, Color::fromHex("#22345A"));
    SceneObject* hidden = addPanelCanvas("Hidden", 9, Color::fromHex("#E23B3B"));
    hidden->setActive(false);
    SceneObject* faded = addPanelCanvas("Faded", 3, Color::fromHex("#3CC46A"));
    faded->addComponent<CanvasGroup>()->alpha = 0.0f;
    // Child 0 is the panel, so the group lies on the panel and not on the canvas; its alpha must
    // pass down to the title as well.
    top->transform().child(0)->object()->addComponent<CanvasGroup>()->alpha = 0.5f;

    auto list = window::buildUiDrawList();
    // Two canvases with a panel and a title each. The inactive canvas and the one with alpha 0 add
    // nothing, not even transparent items.
    ASSERT_EQ(list.size(), 4u);
    // The canvas with order -1 comes first although it was created second: a lower sort order is
    // drawn earlier and so lies underneath.
    EXPECT_EQ(list[0].colour, Color::fromHex("#22345A"));
    EXPECT_EQ(list[1].kind, UiDrawKind::Text);
    EXPECT_FLOAT_EQ(list[2].colour.r, Color::fromHex("#F28C28").r);
    EXPECT_FLOAT_EQ(list[2].colour.a, 0.5f);  // the group's alpha reaches the panel
    EXPECT_FLOAT_EQ(list[3].colour.a, 0.5f);  // and the text under it
}

// Area of the triangles, and whether every vertex stays inside `rect`.
float area(const std::vector<window::UiVertex>& v, const ScreenRect& rect, bool& inside) {
    float sum = 0;
    inside = true;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        // Half the cross product of two sides gives a triangle's area. The absolute value makes
        // the result independent of the winding, and triangles that overlap are counted twice, so
        // an overlap shows as too large a sum.
        sum += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
    }
    for (const auto& p : v)
        inside = inside && p.x >= rect.min.x - 1e-3f && p.x <= rect.max.x + 1e-3f && p.y >= rect.min.y - 1e-3f &&
                 p.y <= rect.max.y + 1e-3f;
    return sum;
}

TEST(WindowFill, FilledImagesCoverTheirFillAmountOfTheRectangle) {
    UiDrawItem item;
    item.rect = {{100, 50}, {300, 150}};  // 200 x 100, not square
    item.filled = true;
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
        for (int origin : {0, 1, 2, 3})
            for (bool clockwise : {true, false})
                for (float amount : {0.0f, 0.1f, 0.125f, 0.25f, 0.3f, 0.375f, 0.625f, 0.875f, 0.9f, 1.0f}) {
                    // Straight fills have two origins, one for each end; the radial fill has four,
                    // one for each side.
                    if (method != FillMethod::Radial360 && origin > 1) continue;
                    // A radial fill sweeps an angle, so its area follows the amount exactly only
                    // at whole eighths (the corners and edge middles).
                    if (method == FillMethod::Radial360 && std::fmod(amount * 8, 1.0f) != 0) continue;
                    item.fillMethod = method;
                    item.fillOrigin = origin;
                    item.fillClockwise = clockwise;
                    item.fillAmount = amount;
                    std::vector<window::UiVertex> v;
                    window::appendQuadTriangles(item, v);
                    bool inside = false;
                    // The whole rectangle is 200 * 100 = 20000, so an amount of 0.375 must cover
                    // 7500. Together with the check that no vertex lies outside, this catches both
                    // gaps and overlaps; the slack is one square pixel.
                    EXPECT_NEAR(area(v, item.rect, inside), 20000 * amount, 1.0f)
                        << static_cast<int>(method) << " origin " << origin << " cw " << clockwise << " " << amount;
                    EXPECT_TRUE(inside);
                }
}

TEST(WindowFill, FillsGrowFromTheirOrigin) {
    UiDrawItem item;
    item.rect = {{0, 0}, {100, 100}};
    item.filled = true;
    item.fillAmount = 0.25f;
    auto bounds = [&] {
        std::vector<window::UiVertex> v;
        window::appendQuadTriangles(item, v);
        // Starts inside out, so the first vertex sets both corners. A fill without triangles would
        // leave it that way and fail the comparisons.
        ScreenRect b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const auto& p : v) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    };
    item.fillMethod = FillMethod::Horizontal;
    item.fillOrigin = 1;  // from the right
    // A quarter of 100 measured from the right edge leaves x from 75 to 100 over the full height.
    EXPECT_EQ(bounds(), (ScreenRect{{75, 0}, {100, 100}}));
    item.fillMethod = FillMethod::Vertical;
    item.fillOrigin = 0;  // from the bottom
    EXPECT_EQ(bounds(), (ScreenRect{{0, 0}, {100, 25}}));
    // A quarter turn clockwise from the bottom sweeps the bottom-left quarter.
    item.fillMethod = FillMethod::Radial360;
    item.fillOrigin = 0;
    // The direction matters: the same quarter turn the other way would sweep the bottom right,
    // with x from 50 to 100.
    item.fillClockwise = true;
    ScreenRect quarter = bounds();
    EXPECT_NEAR(quarter.min.x, 0, 1e-3f);
    EXPECT_NEAR(quarter.max.x, 50, 1e-3f);
    EXPECT_NEAR(quarter.min.y, 0, 1e-3f);
    EXPECT_NEAR(quarter.max.y, 50, 1e-3f);
}

TEST(WindowScreenshots, AskingWithNoWindowOpenIsRefused) {
    // The request is turned down at once instead of being kept for a window that may open later.
    EXPECT_FALSE(requestWindowScreenshot("/tmp/never.png"));
    // With the request refused nothing is pending, so a caller that waits until all screenshots
    // are written does not wait for ever.
    EXPECT_TRUE(windowScreenshotsWritten());
}

}  // namespace
}  // namespace vp
