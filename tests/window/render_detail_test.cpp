// How the window picks what to draw for a camera: the detail of round primitives by their size
// on screen, what the frustum leaves out, when back faces may be skipped, and the depth that
// particles and labels are tested with against the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/window/world_effects.h"

namespace vp {
namespace {

using window::CameraView;
using window::kDetailSegments;

class WindowRenderDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        SceneObject* eye = engine().createObject("Eye");
        camera = eye->addComponent<Camera>();  // at the origin, looking along +Z
        sight.projection = camera->projectionMatrix(16.0f / 9.0f);
        sight.view = camera->viewMatrix();
        sight.viewProjection = sight.projection * sight.view;
        sight.nearPlane = camera->nearClipPlane;
        sight.height = 720;
    }
    void TearDown() override { engine().reset(); }

    window::MeshPlacement place(MeshPrimitive mesh, Vec3 at, Vec3 scale) const {
        Mat4 model = glm::scale(glm::translate(Mat4(1.0f), at), scale);
        return window::placeMesh(mesh, model, sight, window::Frustum(sight.viewProjection));
    }
    // The scene's own depth (clip z / w) of a world point.
    float sceneDepth(Vec3 p) const {
        glm::vec4 clip = sight.viewProjection * glm::vec4(p, 1.0f);
        return clip.z / clip.w;
    }

    Camera* camera = nullptr;
    CameraView sight;
};

TEST_F(WindowRenderDetailTest, RoundPartsGetTheCoarsestDetailThatKeepsTheirOutlineWithinTheTolerance) {
    struct Case {
        MeshPrimitive mesh;
        float pixels;
        int level;
    };
    const Case cases[] = {
        {MeshPrimitive::Sphere, -5, 3},  {MeshPrimitive::Sphere, 0, 3},     {MeshPrimitive::Sphere, 10, 3},
        {MeshPrimitive::Capsule, 30, 2}, {MeshPrimitive::Cylinder, 80, 1},  {MeshPrimitive::Sphere, 300, 0},
        {MeshPrimitive::Sphere, 5000, 0}, {MeshPrimitive::Box, 5, 0},       {MeshPrimitive::Plane, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window::detailLevel(c.mesh, c.pixels), c.level) << c.pixels << " px";

    // Across the whole range: the level chosen misses the circle by the tolerance at most, and
    // the next coarser one would miss it by more.
    auto miss = [](int level, float pixels) {
        return pixels * 0.5f * (1.0f - std::cos(3.14159265f / static_cast<float>(kDetailSegments[level])));
    };
    for (float px = 1; px < 400; px += 3.7f) {
        int level = window::detailLevel(MeshPrimitive::Sphere, px);
        if (level > 0) {
            EXPECT_LE(miss(level, px), window::kOutlineTolerance) << px;
        }
        if (level < window::kDetailLevels - 1) {
            EXPECT_GT(miss(level + 1, px), window::kOutlineTolerance) << px;
        }
    }
}

TEST_F(WindowRenderDetailTest, PlacementCullsByFrustumAndSizesByDistance) {
    EXPECT_TRUE(place(MeshPrimitive::Sphere, {0, 0, 10}, Vec3(1)).visible);
    EXPECT_FALSE(place(MeshPrimitive::Sphere, {0, 0, -10}, Vec3(1)).visible) << "behind the camera";
    EXPECT_FALSE(place(MeshPrimitive::Box, {100, 0, 10}, Vec3(1)).visible) << "far off to the side";
    EXPECT_FALSE(place(MeshPrimitive::Sphere, {0, 0, 2000}, Vec3(1)).visible) << "past the far plane";
    EXPECT_TRUE(place(MeshPrimitive::Plane, {0, -1, -20}, Vec3(10)).visible) << "a floor reaching in from behind";
    EXPECT_TRUE(place(MeshPrimitive::Box, {30, 0, 10}, Vec3(1, 1, 40)).visible)
        << "a long wall whose centre is outside but whose end is inside";

    // Parts too small to colour a pixel are left out; a thin part is kept by its length.
    EXPECT_TRUE(place(MeshPrimitive::Sphere, {0, 0, 15}, Vec3(0.03f)).visible) << "an eye across a room";
    EXPECT_FALSE(place(MeshPrimitive::Sphere, {0, 0, 60}, Vec3(0.03f)).visible) << "an eye far down a corridor";
    EXPECT_TRUE(place(MeshPrimitive::Box, {0, 0, 60}, {0.03f, 3, 0.03f}).visible) << "a bar, thin but tall";

    // Nearer is finer: the same sphere at growing distances never gets more detail.
    int last = 0;
    for (float z : {2.0f, 5.0f, 15.0f, 40.0f, 120.0f}) {
        int level = place(MeshPrimitive::Sphere, {0, 0, z}, Vec3(1)).level;
        EXPECT_GE(level, last) << z;
        last = level;
    }
    EXPECT_EQ(place(MeshPrimitive::Sphere, {0, 0, 2}, Vec3(1)).level, 0);
    EXPECT_EQ(last, window::kDetailLevels - 1);
    // A capsule's detail follows its girth, not its length.
    EXPECT_EQ(place(MeshPrimitive::Capsule, {0, 0, 20}, {0.1f, 20, 0.1f}).level, window::kDetailLevels - 1);
}

TEST_F(WindowRenderDetailTest, ACameraDrawingIntoATextureTakesTheCoarsestDetailButCullsAndFacesAlike) {
    const window::MeshPlacement screen = place(MeshPrimitive::Sphere, {0, 0, 2}, Vec3(1));
    sight.intoTexture = true;
    const window::MeshPlacement map = place(MeshPrimitive::Sphere, {0, 0, 2}, Vec3(1));
    EXPECT_EQ(screen.level, 0);
    EXPECT_EQ(map.level, window::kDetailLevels - 1);
    EXPECT_TRUE(map.visible);
    EXPECT_EQ(map.backFacesHidden, screen.backFacesHidden);
    EXPECT_FALSE(place(MeshPrimitive::Sphere, {0, 0, -10}, Vec3(1)).visible) << "still culled behind the camera";
    EXPECT_EQ(place(MeshPrimitive::Box, {0, 0, 5}, Vec3(1)).level, 0) << "boxes have one level";
}

TEST_F(WindowRenderDetailTest, BackFacesAreSkippedOnlyForClosedShapesSeenWholeFromOutside) {
    EXPECT_TRUE(place(MeshPrimitive::Box, {0, 0, 10}, Vec3(1)).backFacesHidden);
    EXPECT_TRUE(place(MeshPrimitive::Cylinder, {0, 0, 10}, Vec3(1)).backFacesHidden);
    EXPECT_FALSE(place(MeshPrimitive::Box, {0, 0, 0}, Vec3(20)).backFacesHidden) << "a room around the camera";
    EXPECT_FALSE(place(MeshPrimitive::Sphere, {0, 0, 0.5f}, Vec3(0.6f)).backFacesHidden) << "cut open by the near plane";
    EXPECT_FALSE(place(MeshPrimitive::Box, {0, 0, 10}, {-1, 1, 1}).backFacesHidden) << "mirrored: turned inside out";
    EXPECT_FALSE(place(MeshPrimitive::Plane, {0, -1, 10}, Vec3(1)).backFacesHidden) << "a plane may be seen from below";
}

TEST_F(WindowRenderDetailTest, SpritesAreHiddenBehindWallsButShowWholeOnThem) {
    const Vec3 wallFront{0, 0, 5};
    const float wall = sceneDepth(wallFront);
    // A spark behind the wall, even counting its size, is further than the wall.
    EXPECT_GT(window::spriteDepth(sight.view, sight.projection, {0, 0, 8}, 0.25f), wall);
    // One in front stays in front.
    EXPECT_LT(window::spriteDepth(sight.view, sight.projection, {0, 0, 4}, 0.25f), wall);
    // A sign right on the wall is pulled towards the camera: no fighting with the wall's depth.
    const float sign = window::spriteDepth(sight.view, sight.projection, wallFront, 0.25f);
    EXPECT_LT(sign, wall);
    EXPECT_GT(sign, sceneDepth({0, 0, 4})) << "but only by the pull";
    // Pulled past the near plane (or the camera itself) it still lies inside the planes, over everything.
    for (float pull : {0.25f, 5.0f}) {
        float d = window::spriteDepth(sight.view, sight.projection, {0, 0, 0.4f}, pull);
        EXPECT_GT(d, -1.0f);
        EXPECT_LT(d, sceneDepth({0, 0, 0.31f}));
    }
}

TEST(WindowBoxFacesTest, ABoxSendsDownExactlyTheFacesWhoseOuterSideTheEyeIsOn) {
    // The unit box's faces in mesh order, as centres and outward normals of its own space.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    struct Case {
        Vec3 at, euler, scale;
        glm::vec4 eye;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 5, 1}},             // straight ahead: one face
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {3, 3, 3, 1}},             // off a corner: three
        {{2, 0, 9}, {0, 40, 0}, {4, 1, 0.5f}, {0, 1.7f, 0, 1}},      // a turned, stretched crate
        {{-5, 1, 3}, {10, 200, 30}, {0.2f, 3, 1}, {1, 2, -4, 1}},
        {{0, 1.5f, 0}, {0, 0, 0}, {10, 3, 0.3f}, {0, 1, 0, 0}},      // a wall seen from a map above
        {{4, 0, 4}, {0, 30, 0}, {1, 1, 1}, {0.3f, 0.8f, -0.5f, 0}},  // an orthographic eye at a slant
    };
    for (const Case& c : cases) {
        const Mat4 model = glm::translate(Mat4(1.0f), c.at) * glm::mat4_cast(Quat(glm::radians(c.euler))) *
                           glm::scale(Mat4(1.0f), c.scale);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const std::vector<int> faces = window::facesOfSet(window::boxFaceSet(normal, Vec3(model[3]), c.eye));
        for (int f = 0; f < 6; ++f) {
            const Vec3 centre = Vec3(model * glm::vec4(normals[f] * 0.5f, 1.0f));
            const Vec3 outward = normal * normals[f];
            const Vec3 towardsEye = c.eye.w > 0 ? Vec3(c.eye) - centre : Vec3(c.eye);
            const bool facing = glm::dot(outward, towardsEye) > 1e-4f;
            EXPECT_EQ(std::count(faces.begin(), faces.end(), f) == 1, facing) << "face " << f << " eye " << c.eye.x;
        }
        EXPECT_LE(faces.size(), 3u);
    }
    EXPECT_EQ(window::facesOfSet(window::boxFaceSet(glm::mat3(1.0f), Vec3(0), {0, 1, 0, 0})), std::vector<int>{2})
        << "from straight above only the top: the sides are edge-on";
}

TEST_F(WindowRenderDetailTest, ARoundPartsScreenBoxHoldsAllOfItsShapeAndItsNearestDepth) {
    // Points all over each shape's surface (radius 0.5; capsules and cylinders two units along
    // Y), turned, stretched and placed ahead of the eye at the origin.
    auto surface = [](MeshPrimitive mesh, float u, float v) {
        const float a = u * 6.2831853f, c = std::cos(a), s = std::sin(a);
        if (mesh == MeshPrimitive::Sphere) {
            const float e = (v - 0.5f) * 3.14159265f;
            return Vec3(0.5f * std::cos(e) * c, 0.5f * std::sin(e), 0.5f * std::cos(e) * s);
        }
        if (mesh == MeshPrimitive::Cylinder) return Vec3(0.5f * c, v * 2.0f - 1.0f, 0.5f * s);
        const float e = (v - 0.5f) * 3.14159265f;  // capsule: a sphere pulled apart at its waist
        return Vec3(0.5f * std::cos(e) * c, 0.5f * std::sin(e) + (e > 0 ? 0.5f : -0.5f), 0.5f * std::cos(e) * s);
    };
    struct Case {
        MeshPrimitive mesh;
        Vec3 at, euler, scale;
    };
    const Case cases[] = {
        {MeshPrimitive::Sphere, {0, 0, 6}, {0, 0, 0}, {1, 1, 1}},
        {MeshPrimitive::Sphere, {-3, 1, 9}, {20, 40, 10}, {0.4f, 1.3f, 0.7f}},
        {MeshPrimitive::Capsule, {2, -1, 5}, {80, 10, 30}, {0.3f, 0.6f, 0.3f}},
        {MeshPrimitive::Cylinder, {0.5f, 2, 12}, {0, 70, 100}, {2, 0.2f, 2}},
    };
    for (const Case& c : cases) {
        const Mat4 model = glm::translate(Mat4(1.0f), c.at) * glm::mat4_cast(Quat(glm::radians(c.euler))) *
                           glm::scale(Mat4(1.0f), c.scale);
        const Mat4 mvp = sight.viewProjection * model;
        const auto box = window::tracedPartScreenBox(c.mesh, mvp);
        ASSERT_TRUE(box.has_value());
        float left = 1e9f, right = -1e9f, nearest = 1e9f;
        for (float u = 0; u < 1; u += 0.02f)
            for (float v = 0; v <= 1.0001f; v += 0.05f) {
                const glm::vec4 clip = mvp * glm::vec4(surface(c.mesh, u, v), 1.0f);
                const Vec3 ndc = Vec3(clip) / clip.w;
                EXPECT_GE(ndc.x, box->rect.x - 1e-5f);
                EXPECT_GE(ndc.y, box->rect.y - 1e-5f);
                EXPECT_LE(ndc.x, box->rect.z + 1e-5f);
                EXPECT_LE(ndc.y, box->rect.w + 1e-5f);
                EXPECT_LE(box->nearestDepth, ndc.z + 1e-6f);
                left = std::min(left, ndc.x);
                right = std::max(right, ndc.x);
                nearest = std::min(nearest, ndc.z);
            }
        // The box's corners lie outside the shape, but not far: the rectangle stays snug.
        EXPECT_LT(box->rect.z - box->rect.x, (right - left) * 1.8f);
        EXPECT_GT(box->nearestDepth, -1.0f);
    }
    // A part reaching behind the eye has no rectangle on screen.
    const Mat4 behind = sight.viewProjection * glm::translate(Mat4(1.0f), Vec3(0, 0, 0.2f));
    EXPECT_FALSE(window::tracedPartScreenBox(MeshPrimitive::Sphere, behind).has_value());
}

}  // namespace
}  // namespace vp
