// Screen-space quads on the UI program, gathered into one draw for as long as they share a
// texture: the UI's items and the world's sprites (particles, labels) go through it. Needs a
// current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/window/gl_objects.h"
#include "platform/window/text_cache.h"
#include "platform/window/ui_draw_list.h"

namespace vp::window {

class QuadBatch {
public:
    // Builds the UI program (GLSL ES 3.00 when `es`), its vertex array and the white texture;
    // false with an error line when the program does not build.
    bool init(bool es);
    // Puts the UI program in use for a picture of `width` x `height` pixels, with the white
    // texture as the batch's texture (depth testing is the caller's).
    void begin(int width, int height);
    // Starts a new batch (drawing the one so far) when `texture` is not the batch's texture.
    void useTexture(GLuint texture);
    // The batch's texture.
    GLuint texture() const { return texture_; }
    // The texture of one white pixel, for quads without a picture.
    GLuint white() const { return white_.id(); }
    // The batch's vertices so far; quads are appended here.
    std::vector<UiVertex>& vertices() { return vertices_; }
    // Points the vertices from `first` on at text `t`'s picture. Its first row is its top: the
    // texture's rows run against the rectangle's.
    void mapTextUv(size_t first, const TextTexture& t);
    // Draws the batch so far and empties it.
    void flush();

private:
    GlProgram program_;
    GLint screen_ = -1, sampler_ = -1;
    GlVertexArray vao_;
    GlBuffer vbo_;
    GlTexture white_;
    GLuint texture_ = 0;
    std::vector<UiVertex> vertices_;
};

}  // namespace vp::window
