// The driver's pictures of the screen: `screenshot` needs the window (the window's script runner
// puts its own in place), `uishot FILE` draws the UI draw list in software and writes a PNG, and
// `window WIDTH HEIGHT` gives the screen another size (the window's script runner resizes the window).
#include <string>

#include "app/driver.h"
#include "app/script_text.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/window/ui_draw_list.h"
#include "platform/window/ui_picture.h"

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
    window::UiRasterizer rasterizer(scenes().contentDir());
    window::UiPicture picture = rasterizer.draw(window::buildUiDrawList(), static_cast<int>(screen.x),
                                                static_cast<int>(screen.y), kUiShotBackground);
    if (picture.width == 0) return Answer::error("uishot: the screen has no size");
    if (!window::writePicturePng(picture, path)) return Answer::error("cannot write " + path);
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
