// The F key saves a screenshot named after the local time into the data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/screen_capture.h"
#include "platform/sdk/services.h"
#include "services/screenshot_capture.h"

namespace vorthane {
namespace {

// A simulated F press travels from the input model through one engine frame to the capture
// component, which asks the screen capture for a picture at a path built from the clock. The
// fixture fixes the clock, the time zone and the data folder, so the whole path is known
// beforehand.
class ScreenshotCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file name uses local time. With the zone set to UTC, 10:04:05Z becomes 100405 on any
        // machine, and tzset makes the C library take up the change.
        setenv("TZ", "UTC0", 1);
        tzset();
        vp::engine().reset();
        vp::input().reset();
        vp::log::clearRecord();
        vp::sdk::setDataDir("/data/vorthane");
        ASSERT_TRUE(vp::wallClock().setFromIso("2026-03-15T10:04:05Z"));
    }
    void TearDown() override {
        // The handler holds a reference to a variable of the test body, which is gone by now, so
        // it is removed before anything else.
        vp::screenCapture().setHandler(nullptr);
        vp::engine().reset();
        vp::input().reset();
        vp::sdk::setDataDir("");
        vp::wallClock().useSystemClock();
    }
    // One frame in which F goes down (the input model latches it in the input phase).
    void pressF() {
        vp::input().setKeyState(vp::Key::F, true);
        vp::input().beginFrame(1.0f / 60);
        vp::engine().frame(1.0 / 60);
        vp::input().setKeyState(vp::Key::F, false);
        // The release gets its own input phase and frame, so the test also sees that letting go of
        // the key asks for no second picture.
        vp::input().beginFrame(1.0f / 60);
        vp::engine().frame(1.0 / 60);
    }
};

TEST_F(ScreenshotCaptureTest, FSavesTheFrameUnderTheLocalTimeAndLogsThePath) {
    std::vector<std::string> asked;
    vp::screenCapture().setHandler([&](const std::string& path) {
        asked.push_back(path);
        // Returning true reports that the picture was taken, which the success line in the log
        // depends on.
        return true;
    });
    vp::engine().createObject("Capture")->addComponent<ScreenshotCapture>();
    vp::engine().frame(1.0 / 60);  // its first frame
    pressF();
    ASSERT_EQ(asked.size(), 1u) << "one key press, one screenshot";
    EXPECT_EQ(asked[0], "/data/vorthane/Screenshot_20260315_100405.png");
    EXPECT_TRUE(vp::log::contains("Screenshot captured: /data/vorthane/Screenshot_20260315_100405.png"));
}

TEST_F(ScreenshotCaptureTest, WithoutAPictureNothingIsClaimedCaptured) {
    // No handler is set in this test, so the request has nothing to draw with and the log must say
    // so.
    vp::engine().createObject("Capture")->addComponent<ScreenshotCapture>();
    vp::engine().frame(1.0 / 60);
    pressF();
    EXPECT_FALSE(vp::log::contains("Screenshot captured"));
    EXPECT_TRUE(vp::log::contains("no picture is drawn"));
}

}  // namespace
}  // namespace vorthane
