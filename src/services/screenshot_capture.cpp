/*
 * Watches for the F key each frame and writes a capture under a name built from the local time.
 */
#include "services/screenshot_capture.h"

#include <cstdio>
#include <filesystem>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/render/screen_capture.h"
#include "platform/sdk/services.h"

namespace vorthane {

std::string ScreenshotCapture::nextPath() const {
    const vp::DateTime t = vp::wallClock().local();
    char name[64];
    // The zero-padded fields make names sort by time, for example Screenshot_20300102_030405.png.
    std::snprintf(name, sizeof name, "Screenshot_%04d%02d%02d_%02d%02d%02d.png", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string& dir = vp::sdk::dataDir();
    // With no data folder the bare name is used, which makes the path relative to the working
    // directory.
    return dir.empty() ? std::string(name) : (std::filesystem::path(dir) / name).string();
}

void ScreenshotCapture::update() {
    if (!vp::input().getKeyDown(vp::Key::F)) return;
    const std::string path = nextPath();
    if (vp::screenCapture().capture(path)) vp::log::info("Screenshot captured: " + path);
}

VP_REGISTER(ScreenshotCapture) { type.base<vp::Behaviour>().VP_METHOD(nextPath); }

}  // namespace vorthane
