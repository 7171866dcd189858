// Textures of the window's pictures and texts. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

namespace vp::window {

// A new linear-filtered, edge-clamped RGBA texture of `w` x `h` pixels from `rgba`, whose rows
// are `rowPixels` apart.
GLuint makeTexture(int w, int h, const void* rgba, int rowPixels);

}  // namespace vp::window
