/*
 * Asks GL for one name, or gives one back, for each kind of object a GlObject can hold: its create
 * calls make, and its reset calls drop for a nonzero name. A name stays 0 when GL makes none,
 * which GlObject takes as holding nothing. Both calls need a current GL context.
 */
#include "platform/window/gl_objects.h"

namespace vp::window {

GLuint GlBufferKind::make() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return n;
}
void GlBufferKind::drop(GLuint name) { glDeleteBuffers(1, &name); }

GLuint GlVertexArrayKind::make() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return n;
}
void GlVertexArrayKind::drop(GLuint name) { glDeleteVertexArrays(1, &name); }

GLuint GlTextureKind::make() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return n;
}
void GlTextureKind::drop(GLuint name) { glDeleteTextures(1, &name); }

GLuint GlFramebufferKind::make() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return n;
}
void GlFramebufferKind::drop(GLuint name) { glDeleteFramebuffers(1, &name); }

GLuint GlRenderbufferKind::make() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return n;
}
void GlRenderbufferKind::drop(GLuint name) { glDeleteRenderbuffers(1, &name); }

GLuint GlProgramKind::make() { return glCreateProgram(); }
void GlProgramKind::drop(GLuint name) { glDeleteProgram(name); }

}  // namespace vp::window
