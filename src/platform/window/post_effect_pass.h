// A camera's image filter (night vision, edge flash): its picture so far copied to a texture
// and drawn back through the filter. The program is built on first use, or ahead of it. Needs
// a current GL context.
#pragma once

#include <cstdint>

#include "platform/window/gl_objects.h"
#include "platform/window/world_effects.h"

namespace vp::window {

class PostEffectPass {
public:
    // Shaders in GLSL ES 3.00 when `es`.
    explicit PostEffectPass(bool es) : es_(es) {}
    // Draws `pass` over the current framebuffer of `width` x `height` pixels, its grain seeded
    // by `frame`; nothing when the program does not build (one error line).
    void draw(const PostPass& pass, int width, int height, uint64_t frame);
    // Builds the program now; false when it had been built or tried already.
    bool prepare();

private:
    bool es_;
    bool tried_ = false;
    GlProgram program_;
    GlVertexArray vao_;
    GlTexture picture_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    GLint mode_ = -1, colour_ = -1, intensity_ = -1, grain_ = -1, vignette_ = -1, seed_ = -1, sampler_ = -1;
};

}  // namespace vp::window
