// GL objects owned by C++ values: each wrapper holds one name, gives it back to GL when it goes
// and moves but never copies. A wrapper that holds a name needs a current GL context when it
// dies or is reset.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace vp::window {

// One GL name of the kind `Kind` (which says how one is made and given back).
template <class Kind>
class GlObject {
public:
    GlObject() = default;
    // Takes over `name` (0: holds nothing).
    explicit GlObject(GLuint name) : name_(name) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // A new object of this kind from GL.
    static GlObject create() { return GlObject(Kind::make()); }
    // The GL name, 0 when it holds none.
    GLuint id() const { return name_; }
    // Whether it holds a name.
    explicit operator bool() const { return name_ != 0; }
    // Gives the name back to GL; holds nothing after.
    void reset() {
        if (name_) Kind::drop(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

struct GlBufferKind {
    static GLuint make();
    static void drop(GLuint name);
};
struct GlVertexArrayKind {
    static GLuint make();
    static void drop(GLuint name);
};
struct GlTextureKind {
    static GLuint make();
    static void drop(GLuint name);
};
struct GlFramebufferKind {
    static GLuint make();
    static void drop(GLuint name);
};
struct GlRenderbufferKind {
    static GLuint make();
    static void drop(GLuint name);
};
struct GlProgramKind {
    static GLuint make();
    static void drop(GLuint name);
};

// A vertex, index or instance buffer.
using GlBuffer = GlObject<GlBufferKind>;
// A vertex array: which buffers feed which attributes.
using GlVertexArray = GlObject<GlVertexArrayKind>;
// A texture.
using GlTexture = GlObject<GlTextureKind>;
// A framebuffer to draw into.
using GlFramebuffer = GlObject<GlFramebufferKind>;
// A renderbuffer (a framebuffer's depth).
using GlRenderbuffer = GlObject<GlRenderbufferKind>;
// A linked shader program (made by linkProgram, taken over here).
using GlProgram = GlObject<GlProgramKind>;

}  // namespace vp::window
