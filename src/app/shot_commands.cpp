// The driver's pictures of the screen: `screenshot` needs the window (the window's script runner
// puts its own in place), `uishot FILE` draws the UI draw list in software and writes a PNG.
#include <string>

#include "app/driver.h"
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

[[maybe_unused]] const bool added = Driver::addCommandSet([](Driver& d) {
    d.addCommand("screenshot", screenshot);
    d.addCommand("uishot", uishot);
});

}  // namespace

}  // namespace vp
