// The GL object wrappers: one owner of a name at a time, the name given back exactly once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <utility>

#include "platform/window/gl_objects.h"

namespace vp {
namespace {

using window::GlBuffer;
using window::GlTexture;

class WindowGlObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("objects", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_ || !(context_ = SDL_GL_CreateContext(window_))) GTEST_SKIP() << "no GL 3.3 context";
    }
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// A buffer name is a buffer object once something has been bound to it.
bool isLiveBuffer(GLuint name) { return glIsBuffer(name) == GL_TRUE; }

TEST_F(WindowGlObjectsTest, MovesHandOverTheNameAndTheLastOwnerGivesItBack) {
    GLuint name = 0;
    {
        GlBuffer first = GlBuffer::create();
        name = first.id();
        ASSERT_NE(name, 0u);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GlBuffer second = std::move(first);
        EXPECT_EQ(first.id(), 0u);
        EXPECT_FALSE(first);
        EXPECT_EQ(second.id(), name);
        first.reset();  // holds nothing: gives nothing back
        EXPECT_TRUE(isLiveBuffer(name));

        GlBuffer third = GlBuffer::create();
        const GLuint other = third.id();
        glBindBuffer(GL_ARRAY_BUFFER, other);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        third = std::move(second);  // the name it held goes; it takes the moved one
        EXPECT_FALSE(isLiveBuffer(other));
        EXPECT_EQ(third.id(), name);
        EXPECT_TRUE(isLiveBuffer(name));
    }
    EXPECT_FALSE(isLiveBuffer(name));
}

TEST_F(WindowGlObjectsTest, ResetGivesTheNameBackOnce) {
    GlTexture t = GlTexture::create();
    const GLuint name = t.id();
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(glIsTexture(name));
    t.reset();
    EXPECT_FALSE(t);
    EXPECT_FALSE(glIsTexture(name));
    t.reset();
    EXPECT_EQ(t.id(), 0u);
}

}  // namespace
}  // namespace vp
