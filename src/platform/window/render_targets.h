// The offscreen pictures cameras render into and the UI shows by name (the minimap). Needs a
// current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/window/gl_objects.h"

namespace vp::window {

// The side of every render target's picture, in pixels.
inline constexpr int kRenderTargetSize = 512;

// Render targets by texture name, each two pictures in turn: while a camera draws the next one,
// the UI shows the one drawn the frame before, which the driver has long finished, so the frame
// never waits for it. After a frame without drawing (new, or hidden meanwhile) the camera draws
// the picture shown this frame.
class RenderTargets {
public:
    // The framebuffer a camera draws the target `name` into in `frame` (made on first use, and
    // the picture the UI shows this frame chosen); 0 with one error line when the GPU refuses it.
    GLuint framebufferToDraw(const std::string& name, uint64_t frame);
    // The texture of the target `name` the UI shows this frame; 0 when there is none.
    GLuint shownTexture(const std::string& name) const;

private:
    // One offscreen picture with its depth.
    struct Picture {
        GlFramebuffer framebuffer;
        GlTexture texture;
        GlRenderbuffer depth;
    };
    struct Target {
        Picture pictures[2];
        int latest = 0;           // the picture drawn last
        int showing = 0;          // the picture the UI reads this frame
        uint64_t drawnFrame = 0;  // the frame `latest` was drawn in; 0 never
        bool ready() const { return pictures[0].framebuffer && pictures[1].framebuffer; }
    };
    // Makes `p`; false (nothing left behind) when the GPU refuses it.
    static bool make(Picture& p);
    std::unordered_map<std::string, Target> targets_;
};

}  // namespace vp::window
