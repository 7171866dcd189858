#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace vp {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        log::clearRecord();
    }
    void TearDown() override { log::setOutputEnabled(true); }

    void frame(float dt = 1.0f / 60.0f) { in.beginFrame(dt); }

    static int logCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : log::lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    Input in;
};

// ---- Key names ----------------------------------------------------------------------------------

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
    for (int i = 0; i < kKeyCount; ++i) {
        Key key = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(keyName(static_cast<Key>(60000)), "None");
}

TEST(KeyNames, LookupIgnoresCaseAndSpacesAndKnowsAliases) {
    const std::pair<const char*, Key> cases[] = {
        {"LeftArrow", Key::LeftArrow},       {"leftarrow", Key::LeftArrow},
        {"left arrow", Key::LeftArrow},      {"a", Key::A},
        {"z", Key::Z},                       {"f12", Key::F12},
        {"mouse 0", Key::Mouse0},            {"joystick button 19", Key::JoystickButton19},
        {"1", Key::Alpha1},                  {"Enter", Key::Return},
        {"Up", Key::UpArrow},                {"ButtonA", Key::JoystickButton0},
        {"buttonb", Key::JoystickButton1},   {"ButtonX", Key::JoystickButton2},
        {"ButtonY", Key::JoystickButton3},   {"Start", Key::JoystickButton7},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(keyFromName(name), key) << name;
}

TEST(KeyNames, UnknownNamesGiveNothing) {
    for (const char* name : {"", " ", "Foo", "F13", "Alpha10", "Mouse5", "JoystickButton20", "AA"})
        EXPECT_EQ(keyFromName(name), std::nullopt) << '"' << name << '"';
}

TEST(KeyNames, ButtonIndicesMapToKeysWithinRange) {
    EXPECT_EQ(mouseButtonKey(2), Key::Mouse2);
    EXPECT_EQ(mouseButtonKey(kMouseButtonCount), std::nullopt);
    EXPECT_EQ(joystickButtonKey(19), Key::JoystickButton19);
    EXPECT_EQ(joystickButtonKey(20), std::nullopt);
    EXPECT_EQ(joystickButtonKey(-1), std::nullopt);
}

// ---- Key edges ----------------------------------------------------------------------------------

// What the feeder does before each frame ('d' key down, 'u' key up), and what each frame then
// reports: 'h' held, 'd' went down, 'u' went up.
struct KeyCase {
    const char* name;
    std::vector<std::string> feed;
    std::vector<std::string> expected;
};

class KeyEdges : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEdges, ReportsEveryEdgeInItsOwnFrame) {
    const KeyCase& c = GetParam();
    ASSERT_EQ(c.feed.size(), c.expected.size());
    for (std::size_t f = 0; f < c.feed.size(); ++f) {
        for (char e : c.feed[f]) in.setKeyState(Key::Space, e == 'd');
        frame();
        const std::string& want = c.expected[f];
        bool down = want.find('d') != std::string::npos;
        EXPECT_EQ(in.getKey(Key::Space), want.find('h') != std::string::npos) << "frame " << f;
        EXPECT_EQ(in.getKeyDown(Key::Space), down) << "frame " << f;
        EXPECT_EQ(in.getKeyUp(Key::Space), want.find('u') != std::string::npos) << "frame " << f;
        EXPECT_EQ(in.anyKeyDown(), down) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Input, KeyEdges,
    ::testing::Values(
        KeyCase{"HeldAcrossFrames", {"d", "", "", "u", ""}, {"hd", "h", "h", "u", ""}},
        KeyCase{"PressAndReleaseBetweenFrames", {"du", "", ""}, {"hd", "u", ""}},
        KeyCase{"ReleaseAndRepressOfAHeldKey", {"d", "ud", "", ""}, {"hd", "u", "hd", "h"}},
        KeyCase{"TwoTapsBetweenFrames", {"dudu", "", "", "", ""}, {"hd", "u", "hd", "u", ""}},
        KeyCase{"RepeatsAddNoEdges", {"ddd", "d", "u", "u"}, {"hd", "h", "u", ""}},
        KeyCase{"ReleaseOfAnIdleKey", {"u", ""}, {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, BurstOfEdgesBetweenFramesStaysConsistent) {
    for (int i = 0; i < 50; ++i) {
        in.setKeyState(Key::F, true);
        in.setKeyState(Key::F, false);
    }
    in.setKeyState(Key::F, true);
    int downs = 0, ups = 0;
    for (int f = 0; f < 20; ++f) {
        frame();
        downs += in.getKeyDown(Key::F);
        ups += in.getKeyUp(Key::F);
    }
    EXPECT_TRUE(in.getKey(Key::F));
    EXPECT_EQ(downs, ups + 1);
    EXPECT_GE(downs, 2);  // a burst keeps some of its taps, not just the final state
}

TEST_F(InputTest, MouseButtonsAreKeysAndBadIndicesLogOnce) {
    in.setSimulateTouchFromMouse(false);
    in.setPointer({5, 5}, true);
    in.setPointer({5, 5}, false);
    in.setKeyState(Key::Mouse1, true);
    frame();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(1));
    EXPECT_TRUE(in.anyKeyDown());
    frame();
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_EQ(in.touchCount(), 0);

    EXPECT_FALSE(in.mouseButton(7));
    EXPECT_FALSE(in.mouseButtonDown(7));
    EXPECT_EQ(logCount("mouse button 7"), 1);
}

// ---- Axes ---------------------------------------------------------------------------------------

TEST_F(InputTest, KeyAxesSmoothTowardTheirTargetAndSnapOnReversal) {
    struct Step {
        std::vector<Key> held;
        float axis, raw;
    };
    // At 0.1 s a frame the axis moves 0.3 toward the target.
    const Step steps[] = {
        {{Key::D}, 0.3f, 1}, {{Key::D}, 0.6f, 1}, {{Key::RightArrow}, 0.9f, 1},
        {{Key::D}, 1.0f, 1},                       // reaches the target and stays there
        {{Key::LeftArrow}, -0.3f, -1},             // reversing starts again from 0
        {{}, 0.0f, 0},                             // gravity back to rest
        {{Key::A}, -0.3f, -1}, {{Key::A, Key::D}, 0.0f, 0},  // opposite keys cancel
    };
    for (const Step& s : steps) {
        for (Key k : {Key::A, Key::D, Key::LeftArrow, Key::RightArrow})
            in.setKeyState(k, std::find(s.held.begin(), s.held.end(), k) != s.held.end());
        frame(0.1f);
        EXPECT_NEAR(in.getAxis("Horizontal"), s.axis, 1e-5f);
        EXPECT_EQ(in.getAxisRaw("Horizontal"), s.raw);
    }

    in.setKeyState(Key::W, true);
    frame(0.1f);
    EXPECT_NEAR(in.getAxis("Vertical"), 0.3f, 1e-5f);
    frame(std::numeric_limits<float>::quiet_NaN());  // a bad frame time does not poison the axis
    frame(-1.0f);
    EXPECT_NEAR(in.getAxis("Vertical"), 0.3f, 1e-5f);
    in.setKeyState(Key::W, false);
    in.setKeyState(Key::DownArrow, true);
    frame(0.1f);
    EXPECT_NEAR(in.getAxis("Vertical"), -0.3f, 1e-5f);
}

TEST_F(InputTest, RawAxisValueOverridesKeysUntilSetBackToZero) {
    in.setKeyState(Key::A, true);
    frame(1.0f);
    ASSERT_EQ(in.getAxis("Horizontal"), -1.0f);

    in.setRawAxis("Horizontal", 0.5f);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f) << "raw values wait for the next frame";
    frame(1.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.5f);
    frame(1.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.5f) << "held until changed";

    in.setRawAxis("Horizontal", 0.0f);
    frame(1.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f);

    in.setRawAxis("Vertical", 3.0f);
    frame();
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
}

TEST_F(InputTest, ControllerStickFeedsItsOwnAxesAndTheKeyAxes) {
    in.setRawAxis("Joypad Left-Right", 0.4f);
    in.setRawAxis("Joypad Up-Down", -0.2f);
    frame();
    EXPECT_EQ(in.getAxis("Joypad Left-Right"), 0.4f);
    EXPECT_EQ(in.getAxisRaw("Joypad Up-Down"), -0.2f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.4f);
    EXPECT_EQ(in.getAxis("Vertical"), -0.2f);

    in.setKeyState(Key::D, true);
    frame(1.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f) << "the input pushed further wins";
}

TEST_F(InputTest, MouseAxesReportThisFramesMovementAndWheel) {
    in.setSimulateTouchFromMouse(false);
    in.setPointer({100, 100}, false);
    frame();
    in.setPointer({130, 90}, false);
    frame();
    EXPECT_NEAR(in.getAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(in.getAxis("Mouse Y"), -1.0f, 1e-5f);
    EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
    frame();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);

    in.setPointer({900, 500}, true);  // a press across the screen is no drag
    frame();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(in.mousePosition(), Vec2(900, 500));
    in.setPointer({910, 500}, true);
    frame();
    EXPECT_NEAR(in.getAxis("Mouse X"), 1.0f, 1e-5f);

    in.addScroll(1.0f);
    in.addScroll(2.0f);
    frame();
    EXPECT_NEAR(in.getAxis("Mouse ScrollWheel"), 0.3f, 1e-5f);
    frame();
    EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0.0f);

    in.setRawAxis("Mouse X", 2.0f);  // the driver holds a mouse axis, unclamped
    frame();
    frame();
    EXPECT_EQ(in.getAxis("Mouse X"), 2.0f);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndLogsOncePerName) {
    in.setRawAxis("Jump", 1.0f);
    frame();
    EXPECT_EQ(in.getAxis("Jump"), 0.0f);
    EXPECT_EQ(in.getAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(in.getAxis("Fire1"), 0.0f);
    EXPECT_EQ(logCount("\"Jump\""), 1);
    EXPECT_EQ(logCount("\"Fire1\""), 1);

    in.setRawAxis("Horizontal", std::nanf(""));
    frame();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(logCount("not a number"), 1);
}

// ---- Pointer and touches ------------------------------------------------------------------------

TEST_F(InputTest, TouchGoesThroughItsPhasesAndDrivesThePointer) {
    in.touchBegin(3, {10, 10});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 3);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(10, 10));
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vec2(10, 10));

    in.touchMove(3, {15, 12});
    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(5, 2));
    EXPECT_NEAR(in.getAxis("Mouse X"), 0.5f, 1e-5f);

    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(0, 0));

    in.touchEnd(3, {20, 12});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, Vec2(20, 12));
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(5, 0));
    EXPECT_TRUE(in.mouseButtonUp(0));

    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, TapBetweenFramesIsBeganThenEnded) {
    in.touchBegin(1, {5, 5});
    in.touchMove(1, {8, 5});
    in.touchEnd(1, {9, 5});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(5, 5));
    EXPECT_TRUE(in.mouseButtonDown(0));
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(4, 0));
    EXPECT_TRUE(in.mouseButtonUp(0));
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, FingerReusedBetweenFramesShowsOncePerFrame) {
    in.touchBegin(0, {1, 1});
    frame();
    in.touchEnd(0, {1, 1});
    in.touchBegin(0, {50, 50});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.mouseButtonUp(0));
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(50, 50));
    EXPECT_TRUE(in.mouseButtonDown(0));
}

TEST_F(InputTest, OnlyTheFirstFingerDrivesThePointer) {
    in.touchBegin(1, {10, 10});
    in.touchBegin(2, {200, 200});
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 1);
    EXPECT_EQ(in.touch(1).fingerId, 2);

    in.touchMove(2, {250, 250});
    in.touchEnd(1, {12, 10});
    frame();
    EXPECT_EQ(in.mousePosition(), Vec2(12, 10));
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Moved);

    in.touchMove(2, {300, 300});
    frame();
    EXPECT_EQ(in.mousePosition(), Vec2(12, 10));
    EXPECT_FALSE(in.mouseButton(0));
}

TEST_F(InputTest, CancelAndReleaseAllEndTouchesAsCanceled) {
    in.touchBegin(4, {1, 1});
    in.touchBegin(5, {2, 2});
    in.setKeyState(Key::W, true);
    frame();
    in.touchCancel(4);
    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Stationary);

    in.releaseAll();
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 5);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(in.getKeyUp(Key::W));
    EXPECT_FALSE(in.anyKey());
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, PressedMouseIsTouchZeroWhileSimulating) {
    ASSERT_TRUE(in.simulateTouchFromMouse());
    in.setPointer({640, 360}, true);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 0);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.setPointer({650, 360}, true);
    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    in.setPointer({650, 360}, false);
    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);

    in.setPointer({1, 1}, true);
    frame();
    in.setSimulateTouchFromMouse(false);
    frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(in.mouseButton(0));
}

TEST_F(InputTest, BadTouchInputIsRefusedWithAnError) {
    in.touchMove(9, {1, 1});
    in.touchEnd(9, {1, 1});
    in.touchBegin(2, {std::nanf(""), 0});
    frame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.mouseButton(0));
    EXPECT_EQ(logCount("finger 9 is not down"), 1);
    EXPECT_EQ(logCount("not a number"), 1);

    Touch none = in.touch(0);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_EQ(logCount("no touch 0"), 1);
}

TEST_F(InputTest, ScreenSizeDefaultsToTheHeadlessScreen) {
    EXPECT_EQ(in.screenWidth(), 1280);
    EXPECT_EQ(in.screenHeight(), 720);
    in.setScreenSize(0, 1080);
    EXPECT_EQ(in.screenWidth(), 1280);
    EXPECT_EQ(logCount("refused screen size"), 1);
    in.setScreenSize(1920, 1080);
    EXPECT_EQ(in.screenWidth(), 1920);
    EXPECT_EQ(in.screenHeight(), 1080);
}

}  // namespace
}  // namespace vp

// Letters that share a name with a macro parameter once went missing from the key table.
TEST(KeyNames, EveryLetterIsNamedByItself) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string name(1, c);
        auto key = vp::keyFromName(name);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(vp::keyName(*key), name);
    }
}
