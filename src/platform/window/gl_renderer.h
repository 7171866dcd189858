// The picture on OpenGL 3.3 core (shaders also valid as GLSL ES 3.00): cameras in depth order,
// each its world pass (the primitive meshes under one directional light), its sprites and its
// post effect, cameras with a target texture first into their render targets; then the UI pass
// with the fader's cover. Needs a current GL context for every call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/image_pixels.h"
#include "platform/window/ui_draw_list.h"

namespace vp::window {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds what the UI draws with (GLSL ES 3.00 when `es`) and opens the fonts from `fontDir`;
    // false with an error line when either fails. The world's programs and meshes and the post
    // effect are built when a frame first needs them, or ahead of it by prepareAhead; one that
    // does not build logs once and its pass draws nothing.
    bool init(bool es, const std::string& fontDir, const std::string& contentDir);
    // Draws the whole picture into the current framebuffer of `width` x `height` pixels, with
    // `overlay` (the device's own layers, such as ads) on top of the UI and the fader.
    void draw(int width, int height, const std::vector<UiDrawItem>& overlay = {});
    // Builds one more piece that frames have not needed yet (a program, the meshes), so a
    // later frame does not wait for it; false when nothing is left. Between frames.
    bool prepareAhead();
    // The pixels of the frame just drawn, RGBA8, bottom row first, opaque.
    void readPixels(int width, int height, ImagePixels& out) const;
    // Reads the current framebuffer back and writes it as a PNG (top row first); false with an
    // error line when it cannot be written.
    bool writeScreenshot(const std::string& path, int width, int height) const;

private:
    struct Passes;
    std::unique_ptr<Passes> passes_;
};

}  // namespace vp::window
