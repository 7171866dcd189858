// The driver's pictures of the screen: `screenshot` needs the window (the window's script runner
// puts its own in place), `uishot FILE` draws the UI draw list in software and writes a PNG, and
// `window WIDTH HEIGHT` gives the screen another size (the window's script runner resizes the window).
#include <string>

#include "app/driver.h"
#include "app/script_text.h"
#include "app/window_front_end.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"

namespace vp {

namespace {

using Args = Driver::Args;

// What no UI element covers: the 3D world is not drawn into a uishot.
constexpr Color kUiShotBackground{0.0f, 0.0f, 0.0f, 1.0f};

Answer screenshot(Driver&, const Args&) {
    return Answer::error("no window: screenshots need the window front end");
}

Answer uishot(Driver&, const Args& a) {
    if (a.size() != 1) return Answer::error("usage: uishot FILE");
    const std::string path = script::unquote(a[0]);
    if (path.empty()) return Answer::error("usage: uishot FILE");
    const Vec2 screen = Canvas::screenSize();
    const WindowFrontEnd* frontEnd = windowFrontEnd();
    if (!frontEnd) return Answer::error("uishot: the window front end could not be loaded");
    std::string error = frontEnd->writeUiShot(path, scenes().contentDir(), static_cast<int>(screen.x),
                                              static_cast<int>(screen.y), kUiShotBackground);
    if (!error.empty()) return Answer::error(error);
    return Answer::done();
}

// `window WIDTH HEIGHT` headless: the screen the UI lays out on and uishot draws takes that size.
Answer windowSize(Driver&, const Args& a) {
    if (a.size() != 2) return Answer::error("usage: window WIDTH HEIGHT");
    auto size = script::readScreenSize(a[0] + "x" + a[1]);
    if (!size)
        return Answer::error("window takes whole pixels " + std::to_string(script::kMinScreenSide) + ".." +
                             std::to_string(script::kMaxScreenSide) + " each way");
    input().setScreenSize(size->first, size->second);
    return Answer::done();
}

[[maybe_unused]] const bool added = Driver::addCommandSet([](Driver& d) {
    d.addCommand("screenshot", screenshot);
    d.addCommand("uishot", uishot);
    d.addCommand("window", windowSize);
});

}  // namespace

}  // namespace vp
