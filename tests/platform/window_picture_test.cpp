// The window's picture of a camera read back from OpenGL: the night-vision post pass, blob
// shadows and particle billboards. Needs a display (CTest runs it under a virtual one as
// window.picture); without one the tests skip.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/image_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/window/gl_renderer.h"

namespace vp {
namespace {

constexpr int kWidth = 320, kHeight = 180;
using Rgb = std::array<int, 3>;

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) GTEST_SKIP() << "no display";
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("picture", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_ || !(context_ = SDL_GL_CreateContext(window_))) GTEST_SKIP() << "no GL 3.3 context";
        renderer_ = std::make_unique<window::GlRenderer>();
        ASSERT_TRUE(renderer_->init(false, "/usr/share/fonts/truetype/dejavu", VORTHANE_FIXTURES_DIR));
    }
    void TearDown() override {
        renderer_.reset();
        engine().reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        SDL_Quit();
    }

    // A camera straight above the origin looking down, 4 world units of view from bottom to top.
    static Camera* topCamera() {
        SceneObject* eye = engine().createObject("Eye");
        eye->transform().setLocalPosition({0, 10, 0});
        eye->transform().setLocalRotation(lookRotation({0, -1, 0}, {0, 0, 1}));
        auto* c = eye->addComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 2;
        c->clearColor = {0.1f, 0.1f, 0.1f, 1};
        return c;
    }
    static MeshRenderer* shape(MeshPrimitive mesh, Vec3 at, Vec3 size, Color colour) {
        SceneObject* o = engine().createObject("Shape");
        o->transform().setLocalPosition(at);
        o->transform().setLocalScale(size);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = colour;
        return r;
    }
    // Draws the picture and reads the pixel `dx` world units right of the centre.
    Rgb drawAndRead(float dx = 0) {
        renderer_->draw(kWidth, kHeight);
        glFinish();
        unsigned char p[4] = {};
        int x = kWidth / 2 + static_cast<int>(dx * kHeight / 4.0f);
        glReadPixels(x, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<window::GlRenderer> renderer_;
};

TEST_F(WindowPictureTest, NightVisionTurnsTheCamerasPictureGreen) {
    Camera* camera = topCamera();
    shape(MeshPrimitive::Plane, {0, 0, 0}, {2, 1, 2}, {0.9f, 0.9f, 0.9f, 1});
    Rgb plain = drawAndRead();
    EXPECT_NEAR(plain[0], plain[1], 12) << "a grey floor without the filter";

    auto* filter = camera->object()->addComponent<ImageFilter>();
    filter->setFloat("_Grain", 0);
    Rgb green = drawAndRead();
    EXPECT_GT(green[1], 200);
    EXPECT_GT(green[1], green[0] + 60);
    EXPECT_GT(green[1], green[2] + 60);

    filter->setEnabled(false);
    Rgb off = drawAndRead();
    EXPECT_NEAR(off[0], plain[0], 2) << "off again";
    EXPECT_NEAR(off[1], plain[1], 2);
}

TEST_F(WindowPictureTest, BlobShadowsDarkenTheFloorAroundTheObjectsFeet) {
    topCamera();
    shape(MeshPrimitive::Plane, {0, 0, 0}, {2, 1, 2}, {0.9f, 0.9f, 0.9f, 1});
    MeshRenderer* ball = shape(MeshPrimitive::Sphere, {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.3f, 0.1f, 1});
    const float besideTheBall = 0.58f;  // off the ball, inside its shadow's widest ring
    Rgb lit = drawAndRead(besideTheBall);
    ball->blobShadow = true;
    Rgb shaded = drawAndRead(besideTheBall);
    EXPECT_LT(shaded[1], lit[1] - 15);
    EXPECT_NEAR(drawAndRead(1.5f)[1], lit[1], 2) << "far from the ball the floor is as lit as before";
}

TEST_F(WindowPictureTest, PlayingParticlesShowAsDotsAndStoppedOnesDoNot) {
    topCamera();
    SceneObject* o = engine().createObject("Sparks");
    o->transform().setLocalPosition({0, 1, 0});
    auto* fx = o->addComponent<ParticleEffect>();
    fx->stop();
    fx->startColor = {0.2f, 0.3f, 1.0f, 1};
    fx->startSize = 0.5f;
    fx->burstCount = 3;
    fx->emissionRate = 0;
    Rgb none = drawAndRead();
    EXPECT_LT(none[2], 40);
    fx->play();
    Rgb dot = drawAndRead();
    EXPECT_GT(dot[2], 200) << "a fresh burst sits at its origin";
    EXPECT_LT(dot[0], 80);
}

}  // namespace
}  // namespace vp
