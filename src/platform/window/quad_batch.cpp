/*
 * Gathers vertices on the CPU and draws them as triangles with one program, one buffer and one
 * texture at a time. Callers go through begin(), then useTexture() and vertices() as often as
 * needed, then a last flush(), without which the remaining vertices stay undrawn. Changing the
 * texture draws what was gathered, so the order of appending is kept.
 */
#include "platform/window/quad_batch.h"

#include "platform/window/gl_shaders.h"
#include "platform/window/gl_textures.h"

namespace vp::window {

bool QuadBatch::init(bool es) {
    program_ = GlProgram(linkProgram(kUiVertex, kUiFragment, es));
    if (!program_) return false;
    screen_ = glGetUniformLocation(program_.id(), "uScreen");
    sampler_ = glGetUniformLocation(program_.id(), "uTexture");
    vao_ = GlVertexArray::create();
    vbo_ = GlBuffer::create();
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    const auto at = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
    // Position, texture coordinate, colour, corner offset, half size and radius, depth.
    const GLint sizes[] = {2, 2, 4, 2, 3, 1};
    // Counted in floats, so the sizes must follow the order of UiVertex's fields: depth starts
    // after 2 + 2 + 4 + 2 + 3 = 13 floats.
    size_t offset = 0;
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offset));
        offset += static_cast<size_t>(sizes[a]);
    }
    glBindVertexArray(0);
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    white_ = GlTexture(makeTexture(1, 1, whitePixel, 1));
    return true;
}

void QuadBatch::begin(int width, int height) {
    glUseProgram(program_.id());
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_.id());
    texture_ = white_.id();
}

void QuadBatch::useTexture(GLuint texture) {
    if (texture != texture_) {
        // Must come before the assignment, as flush() binds texture_ for the vertices gathered
        // under it.
        flush();
        texture_ = texture;
    }
}

void QuadBatch::mapTextUv(size_t first, const TextTexture& t) {
    const AtlasSpot& a = t.spot;
    for (size_t i = first; i < vertices_.size(); ++i) {
        // Rescales 0..1 into the atlas spot in place, so each vertex may pass only once. With u0 =
        // 0.25 and u1 = 0.75, u = 1 becomes 0.75; v is turned over, 0 giving v1.
        vertices_[i].u = a.u0 + vertices_[i].u * (a.u1 - a.u0);
        vertices_[i].v = a.v0 + (1.0f - vertices_[i].v) * (a.v1 - a.v0);
    }
}

void QuadBatch::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

}  // namespace vp::window
