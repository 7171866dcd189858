// The picture on OpenGL 3.3 core (shaders also valid as GLSL ES 3.00): cameras in depth order
// with the primitive meshes under one directional light, then the UI, then the fader's cover.
// Needs a current GL context for every call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/ui_draw_list.h"

namespace vp::window {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders (GLSL ES 3.00 when `es`), builds the meshes, opens the fonts from
    // `fontDir`; false with an error line when any of it fails.
    bool init(bool es, const std::string& fontDir, const std::string& contentDir);
    // Draws the whole picture into the current framebuffer of `width` x `height` pixels, with
    // `overlay` (the device's own layers, such as ads) on top of the UI and the fader.
    void draw(int width, int height, const std::vector<UiDrawItem>& overlay = {});
    // Reads the current framebuffer back and writes it as a PNG (top row first); false with an
    // error line when it cannot be written.
    bool writeScreenshot(const std::string& path, int width, int height) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vp::window
