// The follow camera fades out what stands between it and the prisoner and brings it back.
#include "controller_test_support.h"

#include <vector>

#include "platform/controller/occluder_fade.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"

namespace vptest {
namespace {

using namespace vp;

class OccluderFadeTest : public ControllerTest {};

// The lowest and highest alpha over a character's parts.
std::pair<float, float> alphas(SceneObject* o) {
    float lo = 2, hi = -1;
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>()) {
        lo = std::min(lo, r->activeMaterial().color.a);
        hi = std::max(hi, r->activeMaterial().color.a);
    }
    return {lo, hi};
}

TEST_F(OccluderFadeTest, WhoStandsBetweenFadesOutAndComesBackOnItsOwnMaterialsOnceClear) {
    level();
    ThirdPersonPlayer* prisoner = player({0, 0, 0});
    FollowCamera* cam = camera();
    ASSERT_TRUE(prisoner && cam);
    OccluderFade* fade = cam->object()->getComponent<OccluderFade>();
    ASSERT_NE(fade, nullptr) << "the follow camera carries the fade";
    run(0.1);
    const Vec3 eye = cam->transform().position();
    // A guard just behind the prisoner, in the camera's sight line, another off to the side.
    GuardAI* between = guard(Vec3(eye.x * 0.25f, 0, eye.z * 0.25f));
    GuardAI* aside = guard(Vec3(5, 0, 0));
    ASSERT_TRUE(between && aside);
    std::vector<std::pair<MeshRenderer*, Material*>> before;
    for (MeshRenderer* r : between->object()->getComponentsInChildren<MeshRenderer>())
        before.emplace_back(r, r->sharedMaterial.get());
    run(0.5);
    EXPECT_NEAR(alphas(between->object()).second, fade->fadedAlpha, 1e-4);
    EXPECT_FLOAT_EQ(alphas(aside->object()).first, 1.0f);
    EXPECT_FLOAT_EQ(alphas(prisoner->object()).first, 1.0f) << "the prisoner is never faded";
    EXPECT_GT(fade->fadedCount(), 0);
    for (auto [r, shared] : before)
        if (shared) {
            EXPECT_FLOAT_EQ(shared->color.a, 1.0f) << "a shared material is never faded";
        }

    // Out of the way: back to full over the fade's time, then on the materials it had.
    between->object()->transform().setPosition(Vec3(-5, 0, 0));
    Physics::syncTransforms();
    run(0.05);
    const auto [low, high] = alphas(between->object());
    EXPECT_GT(low, fade->fadedAlpha);
    EXPECT_LT(high, 1.0f);
    run(0.5);
    EXPECT_EQ(fade->fadedCount(), 0);
    EXPECT_FLOAT_EQ(alphas(between->object()).first, 1.0f);
    for (auto [r, shared] : before) EXPECT_EQ(r->sharedMaterial.get(), shared);

    // Switched off mid-fade, it shows everything at once.
    GuardAI* next = guard(Vec3(eye.x * 0.25f, 0, eye.z * 0.25f));
    run(0.1);
    ASSERT_GT(fade->fadedCount(), 0);
    EXPECT_LT(alphas(next->object()).first, 1.0f);
    fade->setEnabled(false);
    EXPECT_EQ(fade->fadedCount(), 0);
    EXPECT_FLOAT_EQ(alphas(next->object()).first, 1.0f);
}

// A sign hangs on no collider: it fades, its board with it, when it hangs across the sight line.
TEST_F(OccluderFadeTest, ASignAcrossTheSightLineFadesWithItsBoard) {
    level();
    ThirdPersonPlayer* prisoner = player({0, 0, 0});
    FollowCamera* cam = camera();
    ASSERT_TRUE(prisoner && cam);
    run(0.1);
    const Vec3 eye = cam->transform().position();
    SceneObject* across = spawn("PropSign", Vec3(0, 2.3f, eye.z * 0.5f), 180);
    SceneObject* aside = spawn("PropSign", Vec3(6, 2.3f, 0), 180);
    ASSERT_TRUE(across && aside);
    across->getComponent<TextMesh>()->text = "CANTEEN";
    aside->getComponent<TextMesh>()->text = "SHOWERS";
    run(0.5);
    OccluderFade* fade = cam->object()->getComponent<OccluderFade>();
    EXPECT_NEAR(across->getComponent<TextMesh>()->color.a, fade->fadedAlpha, 1e-4);
    EXPECT_NEAR(alphas(across).second, fade->fadedAlpha, 1e-4);
    EXPECT_FLOAT_EQ(aside->getComponent<TextMesh>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(alphas(aside).first, 1.0f);
    across->transform().setPosition(Vec3(-6, 2.3f, 0));
    run(0.5);
    EXPECT_FLOAT_EQ(across->getComponent<TextMesh>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(alphas(across).first, 1.0f);
    EXPECT_EQ(fade->fadedCount(), 0);
}

// The companion walking past the camera stands off the sight lines, yet fills the picture from its
// side: within the near distance it fades; farther off to the side it does not.
TEST_F(OccluderFadeTest, ACharacterBrushingPastTheCameraFadesOffTheSightLine) {
    level();
    ThirdPersonPlayer* prisoner = player({0, 0, 0});
    FollowCamera* cam = camera();
    ASSERT_TRUE(prisoner && cam);
    run(0.1);
    OccluderFade* fade = cam->object()->getComponent<OccluderFade>();
    ASSERT_NE(fade, nullptr);
    const Vec3 eye = cam->transform().position();
    const Vec3 right = glm::normalize(glm::cross(Vec3(eye.x, 0, eye.z), Vec3(0, 1, 0)));
    // Beside the camera, its feet a metre below the eye and a metre to the side.
    CompanionAI* near = companion(Vec3(eye.x, eye.y - 1.0f, eye.z) + right * 0.9f);
    CompanionAI* far = companion(Vec3(eye.x, 0, eye.z) * 0.5f - right * 3.0f);
    ASSERT_TRUE(near && far);
    near->setEnabled(false);
    far->setEnabled(false);
    Physics::syncTransforms();
    run(0.5);
    EXPECT_NEAR(alphas(near->object()).second, fade->fadedAlpha, 1e-4) << "the companion beside the camera fades";
    EXPECT_FLOAT_EQ(alphas(far->object()).first, 1.0f) << "one off to the side stays";
    EXPECT_FLOAT_EQ(alphas(prisoner->object()).first, 1.0f);
    // With no near distance, only the sight lines count.
    fade->nearDistance = 0;
    run(0.5);
    EXPECT_FLOAT_EQ(alphas(near->object()).first, 1.0f);
}

}  // namespace
}  // namespace vptest
