// The window's picture of a camera read back from OpenGL: the night-vision post pass, blob
// shadows, particle billboards, render targets shown by the HUD, replacement shaders and world
// labels. Needs a display (CTest runs it under a virtual one as
// window.picture); without one the tests skip.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/image_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/shader_globals.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/scene_file.h"
#include "platform/window/gl_renderer.h"

namespace vp {
namespace {

constexpr int kWidth = 320, kHeight = 180;
using Rgb = std::array<int, 3>;

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        shaderGlobals().clear();
        input().setScreenSize(kWidth, kHeight);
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
        shaderGlobals().clear();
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

    // Draws the picture and reads the pixel at (x, y) screen pixels from the bottom-left.
    Rgb drawAndReadAt(int x, int y) {
        renderer_->draw(kWidth, kHeight);
        glFinish();
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    // Draws the picture and reads all of it, bottom row first.
    std::vector<Rgb> drawAndReadAll() {
        renderer_->draw(kWidth, kHeight);
        glFinish();
        std::vector<unsigned char> p(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        std::vector<Rgb> out(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < out.size(); ++i) out[i] = {p[i * 4], p[i * 4 + 1], p[i * 4 + 2]};
        return out;
    }
    // Builds one more piece ahead of the frames that need it (see GlRenderer::prepareAhead).
    bool prepareAhead() { return renderer_->prepareAhead(); }
    // Builds the scene file tests/fixtures/`file` and switches its objects on.
    static bool loadFixture(const std::string& file) {
        std::string path = std::string(VORTHANE_FIXTURES_DIR) + "/" + file, text;
        nlohmann::json doc;
        SceneError error;
        std::vector<SceneObject*> roots;
        if (!readTextFile(path, text) || !parseSceneJson(text, path, doc, error) ||
            !buildScene(doc, path, roots, error)) {
            ADD_FAILURE() << "fixture refused: " << error.text();
            return false;
        }
        for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
        engine().activateRoots(roots);
        return true;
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

TEST_F(WindowPictureTest, BuildingAheadFinishesAndLeavesThePictureAsItWas) {
    // Meshes, a blob shadow, a part traced on screen and a post pass: the first frame builds
    // what it needs on the spot; what is built ahead afterwards must not change it.
    Camera* camera = topCamera();
    shape(MeshPrimitive::Plane, {0, 0, 0}, {2, 1, 2}, {0.9f, 0.9f, 0.9f, 1});
    shape(MeshPrimitive::Sphere, {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.3f, 0.1f, 1})->blobShadow = true;
    camera->object()->addComponent<ImageFilter>()->setFloat("_Grain", 0);
    const std::vector<Rgb> built = drawAndReadAll();
    int pieces = 0;
    while (prepareAhead()) ASSERT_LT(++pieces, 10) << "building ahead never ends";
    EXPECT_GE(pieces, 1) << "the Brighten programs were not needed yet";
    EXPECT_FALSE(prepareAhead());
    EXPECT_EQ(drawAndReadAll(), built);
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

TEST_F(WindowPictureTest, PartsTracedOnScreenShowTheirTrueOutlineFromAbove) {
    // Seen from straight above, 45 pixels a world unit: a capsule's ends are round, a
    // cylinder's square, a stretched sphere an ellipse and a small box turned 45 degrees a diamond.
    topCamera();
    const Color orange{1, 0.5f, 0.1f, 1};
    const Vec3 alongX{0, 0, 90}, upright{0, 0, 0}, diamond{0, 45, 0};
    struct Case {
        MeshPrimitive mesh;
        Vec3 scale, euler;
        float x, z;  // world point looked at
        bool covered;
    };
    const Case cases[] = {
        {MeshPrimitive::Capsule, {1, 1, 1}, alongX, 0.0f, 0.4f, true},   // the tube, near its side
        {MeshPrimitive::Capsule, {1, 1, 1}, alongX, 0.0f, 0.6f, false},  // past its side
        {MeshPrimitive::Capsule, {1, 1, 1}, alongX, 0.9f, 0.0f, true},   // in the round end
        {MeshPrimitive::Capsule, {1, 1, 1}, alongX, 0.9f, 0.4f, false},  // beside the round end
        {MeshPrimitive::Cylinder, {1, 1, 1}, alongX, 0.9f, 0.4f, true},  // a flat end fills its corner
        {MeshPrimitive::Cylinder, {1, 1, 1}, alongX, 1.1f, 0.0f, false},
        {MeshPrimitive::Sphere, {3, 1, 1}, upright, 1.3f, 0.0f, true},   // stretched along X
        {MeshPrimitive::Sphere, {3, 1, 1}, upright, 1.3f, 0.4f, false},
        {MeshPrimitive::Sphere, {3, 1, 1}, upright, 0.0f, 0.6f, false},
        {MeshPrimitive::Box, {1, 1, 1}, diamond, 0.62f, 0.0f, true},     // towards a corner
        {MeshPrimitive::Box, {1, 1, 1}, diamond, 0.4f, 0.4f, false},     // past the middle of a side
        {MeshPrimitive::Box, {1, 1, 1}, diamond, 0.3f, 0.3f, true},
    };
    for (const Case& c : cases) {
        MeshRenderer* part = shape(c.mesh, {0, 0, 0}, c.scale, orange);
        part->transform().setLocalRotation(Quat(glm::radians(c.euler)));
        const Rgb seen = drawAndReadAt(kWidth / 2 + static_cast<int>(c.x * 45), kHeight / 2 + static_cast<int>(c.z * 45));
        EXPECT_EQ(seen[0] > seen[2] + 60, c.covered)
            << static_cast<int>(c.mesh) << " at " << c.x << ", " << c.z << ": " << seen[0] << " " << seen[1] << " " << seen[2];
        engine().destroyImmediate(part->object());
    }
}

TEST_F(WindowPictureTest, ASmallBoxTracedOnScreenIsLitLikeALargeOneSentAsFaces) {
    // From a slanted eye both show their top and two sides; the box 2 wide is traced, the one 8
    // wide under it sends its faces down. Faces turned the same way take the same light.
    Camera* camera = topCamera();
    camera->orthographic = false;
    camera->transform().setLocalPosition({6, 9, -6});
    camera->transform().setLocalRotation(lookRotation(Vec3(-6, -9, 6)));
    const Color blue{0.6f, 0.6f, 0.9f, 1};
    shape(MeshPrimitive::Box, {0, -4, 0}, {8, 8, 8}, blue);
    shape(MeshPrimitive::Box, {0, 1, 0}, {2, 2, 2}, blue);
    const Mat4 viewProjection =
        camera->projectionMatrix(static_cast<float>(kWidth) / kHeight) * camera->viewMatrix();
    const std::vector<Rgb> picture = drawAndReadAll();
    auto seen = [&](Vec3 world) {
        const glm::vec4 c = viewProjection * glm::vec4(world, 1.0f);
        const int x = static_cast<int>((c.x / c.w + 1.0f) * 0.5f * kWidth);
        const int y = static_cast<int>((c.y / c.w + 1.0f) * 0.5f * kHeight);
        return picture[static_cast<size_t>(std::clamp(y, 0, kHeight - 1)) * kWidth + std::clamp(x, 0, kWidth - 1)];
    };
    struct Face {
        const char* name;
        Vec3 small, large;  // the middle of each box's face
    };
    const Face faces[] = {{"top", {0, 2, 0}, {-2.5f, 0, 2.5f}},
                          {"+X", {1, 1, 0}, {4, -4, 0}},
                          {"-Z", {0, 1, -1}, {0, -4, -4}}};
    for (const Face& f : faces)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(seen(f.small)[channel], seen(f.large)[channel], 2) << f.name;
    EXPECT_GT(std::abs(seen(faces[1].small)[2] - seen(faces[2].small)[2]) + std::abs(seen(faces[0].small)[2] - seen(faces[1].small)[2]), 10)
        << "the faces take different light";
}

TEST_F(WindowPictureTest, RoundPartsMeetOtherPartsAtTheirTrueDepth) {
    // A ball of radius 1 half sunk in a slab whose top is 0.6 above its centre: only its cap,
    // 0.8 wide, rises above the slab. Seen from above and from a perspective eye in front.
    const Color orange{1, 0.5f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1};
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        Camera* camera = topCamera();
        if (perspective) {
            camera->orthographic = false;
            camera->fieldOfView = 30;
            camera->transform().setLocalPosition({0, 12, 0});
        }
        // Pixels a world unit at the slab's top: 45 from above, about 29.5 for the eye 11.4 units
        // over it with a field of view of 30 degrees.
        const float pixelsPerUnit = perspective ? kHeight / (2.0f * 11.4f * std::tan(glm::radians(15.0f))) : 45.0f;
        shape(MeshPrimitive::Sphere, {0, 0, 0}, {2, 2, 2}, orange);
        shape(MeshPrimitive::Box, {0, -4.4f, 0}, {8, 10, 8}, green);
        auto at = [&](float dx) { return drawAndReadAt(kWidth / 2 + static_cast<int>(dx * pixelsPerUnit), kHeight / 2); };
        const Rgb middle = at(0), cap = at(0.6f), sunk = at(0.92f);
        // Orange is far redder than green; the slab's green far greener than red.
        EXPECT_GT(middle[0], middle[1] + 60) << "the ball's top";
        EXPECT_GT(cap[0], cap[1] + 40) << "its cap rises above the slab";
        EXPECT_GT(sunk[1], sunk[0] + 40) << "further out the ball is under the slab";
        engine().reset();
    }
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

TEST_F(WindowPictureTest, MinimapCameraDrawsIntoTheTextureItsRawImageShows) {
    ASSERT_TRUE(loadFixture("window/minimap.json"));
    // The HUD's RawImage covers 20..100 x 20..100; the crate fills the middle half of its picture.
    Rgb crate = drawAndReadAt(60, 60);
    EXPECT_GT(crate[0], 180);
    EXPECT_LT(crate[1], 80);
    EXPECT_LT(crate[2], 80);
    Rgb around = drawAndReadAt(24, 24);
    EXPECT_GT(around[2], 120) << "the minimap camera's clear colour around the crate";
    EXPECT_LT(around[0], 60);
    Rgb screen = drawAndReadAt(kWidth / 2 + 60, kHeight / 2);
    EXPECT_LT(screen[0], 80) << "the minimap camera leaves the screen alone";
    EXPECT_LT(screen[2], 80);

    Camera* eye = engine().find("MinimapEye")->getComponent<Camera>();
    eye->targetTexture.clear();
    Rgb onScreen = drawAndReadAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(onScreen[0], 180) << "without a target texture it draws on the screen";
    EXPECT_LT(onScreen[2], 80);
}

TEST_F(WindowPictureTest, AMinimapShownAgainShowsTheWorldAsItIsNow) {
    ASSERT_TRUE(loadFixture("window/minimap.json"));
    EXPECT_GT(drawAndReadAt(60, 60)[0], 180) << "the crate in the middle of the map";
    // Hidden, nobody sees the map; the crate moves away meanwhile.
    SceneObject* map = engine().find("Hud/Map");
    ASSERT_NE(map, nullptr);
    map->setActive(false);
    drawAndReadAt(60, 60);
    engine().find("Crate")->transform().setLocalPosition({0, 0, 50});
    drawAndReadAt(60, 60);
    map->setActive(true);
    Rgb now = drawAndReadAt(60, 60);
    EXPECT_LT(now[0], 60) << "the first frame it shows again has the crate gone";
    EXPECT_GT(now[2], 120);
}

TEST_F(WindowPictureTest, AMinimapOnShowShowsThePictureDrawnTheFrameBefore) {
    ASSERT_TRUE(loadFixture("window/minimap.json"));
    EXPECT_GT(drawAndReadAt(60, 60)[0], 180) << "the first frame draws and shows its own picture";
    EXPECT_GT(drawAndReadAt(60, 60)[0], 180);
    engine().find("Crate")->transform().setLocalPosition({0, 0, 50});
    EXPECT_GT(drawAndReadAt(60, 60)[0], 180) << "a frame on show: last frame's picture, the crate still there";
    Rgb next = drawAndReadAt(60, 60);
    EXPECT_LT(next[0], 60) << "and the frame after, this world";
    EXPECT_GT(next[2], 120);
}

TEST_F(WindowPictureTest, CamerasDrawOnlyTheLayersOfTheirCullingMask) {
    Camera* camera = topCamera();
    shape(MeshPrimitive::Plane, {0, 0, 0}, {2, 1, 2}, {0.9f, 0.9f, 0.9f, 1});
    MeshRenderer* marker = shape(MeshPrimitive::Box, {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    marker->blobShadow = true;
    marker->object()->layer = kLayerMapMarker;
    Rgb all = drawAndRead();
    EXPECT_GT(all[0], all[1] + 60) << "every layer by default: the red box shows";
    const float besideTheBox = 0.58f;  // off the box, inside its shadow's widest ring
    const Rgb shadowed = drawAndRead(besideTheBox);

    camera->cullingMask = ~layerBit(kLayerMapMarker);
    Rgb masked = drawAndRead();
    EXPECT_NEAR(masked[0], masked[1], 12) << "the floor shows where the box was left out";
    EXPECT_GT(drawAndRead(besideTheBox)[1], shadowed[1] + 15) << "its blob shadow goes with it";

    camera->cullingMask = layerBit(kLayerMapMarker);
    Rgb only = drawAndRead(1.5f);
    EXPECT_LT(only[1], 40) << "a mask of the marker's layer alone leaves the floor out";
}

TEST_F(WindowPictureTest, BrightenShaderScalesThePictureByTheGlobalBrightness) {
    Camera* camera = topCamera();
    shape(MeshPrimitive::Plane, {0, 0, 0}, {2, 1, 2}, {0.3f, 0.3f, 0.3f, 1});
    Rgb plain = drawAndRead();

    camera->setReplacementShader("Brighten");
    EXPECT_NEAR(drawAndRead()[1], plain[1], 2) << "unset globals leave the picture as it was";
    shaderGlobals().setFloat("_Brightness", 2.0f);
    Rgb doubled = drawAndRead();
    EXPECT_GT(doubled[1], plain[1] + 40);
    shaderGlobals().setFloat("_Bright", 0.2f);
    EXPECT_GT(drawAndRead()[1], doubled[1] + 30) << "_Bright lifts every channel on top";

    camera->setReplacementShader("NoSuchShader");
    EXPECT_NEAR(drawAndRead()[1], plain[1], 2) << "an unknown shader falls back to the own shaders";
    camera->setReplacementShader("Brighten");
    camera->resetReplacementShader();
    EXPECT_NEAR(drawAndRead()[1], plain[1], 2);
}

TEST_F(WindowPictureTest, TextMeshShowsItsColourWhereItsObjectProjects) {
    topCamera();
    SceneObject* o = engine().createObject("Label");
    o->transform().setLocalPosition({1, 1, 0});
    auto* label = o->addComponent<TextMesh>();
    label->text = "\u2588\u2588";  // full blocks: solid colour across the line
    label->fontSize = 1;
    label->color = {0.1f, 0.9f, 0.2f, 1};
    Rgb at = drawAndRead(1);
    EXPECT_GT(at[1], 180);
    EXPECT_LT(at[0], 80);
    EXPECT_LT(drawAndRead(-1)[1], 60) << "nothing on the other side of the view";

    label->text.clear();
    EXPECT_LT(drawAndRead(1)[1], 60) << "an empty label draws nothing";
    label->text = "\u2588\u2588";
    o->transform().setLocalPosition({1, 20, 0});
    EXPECT_LT(drawAndRead(1)[1], 60) << "behind the camera it is not drawn";
}

}  // namespace
}  // namespace vp
