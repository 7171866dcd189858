/*
 * Fills one constant table with the window functions and a software UI shot, and returns its
 * address from an unmangled C function, so a loaded module can be asked for it by name.
 */
#include "platform/window/front_end.h"

#include "platform/window/ui_draw_list.h"
#include "platform/window/ui_picture.h"

namespace vp {

namespace {

std::string writeUiShot(const std::string& path, const std::string& contentDir, int width, int height,
                        Color background) {
    window::UiRasterizer rasterizer(contentDir);
    window::UiPicture picture = rasterizer.draw(window::buildUiDrawList(), width, height, background);
    if (picture.width == 0) return "uishot: the screen has no size";
    if (!window::writePicturePng(picture, path)) return "cannot write " + path;
    return "";
}

// Initialized by position, so the order here must follow the members of WindowFrontEnd.
constexpr WindowFrontEnd kFrontEnd{&runWindow, &requestWindowScreenshot, &requestWindowSize, &writeUiShot,
                                    &onFirstWindowFrame};

}  // namespace

}  // namespace vp

extern "C" const vp::WindowFrontEnd* vorthaneWindowFrontEnd() { return &vp::kFrontEnd; }
