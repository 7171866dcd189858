// What the window adds to a camera's picture: the image filter's post pass and its defaults,
// blob shadows under the renderers that ask for them, and playing particles as billboards.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/window/world_effects.h"

namespace vp {
namespace {

using window::Billboard;

// Calls the window's picture-adding helpers directly on hand-built components, with no window
// open. Post passes and shadow discs are worked out afresh from a component's present state, so a
// test changes a field and simply asks again. Particles also depend on time: an effect has to be
// played and advanced before appendParticles() reads it, and that function adds to the caller's
// vector, which the test clears between samples. The tests share one engine, so it is reset on
// both sides of each of them to keep objects from leaking into the next.
class WindowWorldEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { engine().reset(); }
    void TearDown() override { engine().reset(); }
};

TEST_F(WindowWorldEffectsTest, TheFirstAppliedFilterOfACameraIsItsPostPass) {
    SceneObject* eye = engine().createObject("Eye");
    Camera* camera = eye->addComponent<Camera>();
    EXPECT_FALSE(window::postPassFor(*camera)) << "no filter";

    auto* grey = eye->addComponent<ImageFilter>();
    grey->kind = ImageFilterKind::Grayscale;
    grey->setEnabled(false);
    // No kind is set on this filter, so the NightVision expected below is also the default kind.
    auto* night = eye->addComponent<ImageFilter>();
    auto pass = window::postPassFor(*camera);
    ASSERT_TRUE(pass) << "the disabled one is passed over";
    EXPECT_EQ(pass->kind, ImageFilterKind::NightVision);
    EXPECT_GT(pass->grain, 0.0f) << "night vision has grain and a vignette unless set";
    EXPECT_GT(pass->vignette, 0.0f);
    EXPECT_EQ(pass->intensity, 1.0f);

    // A grain of 0 must survive as a real setting and not bring the default grain back.
    night->setFloat("_Grain", 0);
    night->setFloat("_Vignette", 3);  // kept to 0..1
    night->setFloat("_Intensity", 0.25f);
    pass = window::postPassFor(*camera);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->grain, 0.0f);
    EXPECT_EQ(pass->vignette, 1.0f);
    EXPECT_EQ(pass->intensity, 0.25f);

    camera->setEnabled(false);
    EXPECT_FALSE(window::postPassFor(*camera)) << "a filter on a camera that is off shows nowhere";
}

TEST_F(WindowWorldEffectsTest, BlobShadowsLieFlatUnderTheObjectsThatAskForThem) {
    SceneObject* guard = engine().createObject("Guard");
    guard->transform().setLocalPosition({3, 2, -1});
    guard->transform().setLocalScale({1, 1, 1});
    auto* body = guard->addComponent<MeshRenderer>();
    body->mesh = MeshPrimitive::Capsule;  // two units tall: its feet at y 1
    EXPECT_TRUE(window::blobShadowDiscs(*body).empty()) << "not asked for";

    body->blobShadow = true;
    auto discs = window::blobShadowDiscs(*body);
    ASSERT_FALSE(discs.empty());
    // The start values let the first disc pass. After that the strict comparisons fix the order:
    // discs run from the widest and faintest to the narrowest and darkest.
    float lastAlpha = 0, lastWidth = 1e9f;
    for (const auto& d : discs) {
        Vec3 at{d.model[3][0], d.model[3][1], d.model[3][2]};
        EXPECT_NEAR(at.x, 3, 1e-4f);
        EXPECT_NEAR(at.z, -1, 1e-4f);
        EXPECT_NEAR(at.y, 1, 0.05f) << "just above the feet";
        EXPECT_LT(d.model[1][1], 0.01f) << "flat";
        EXPECT_GT(d.alpha, lastAlpha) << "rings darken inward";
        EXPECT_LT(d.model[0][0], lastWidth);
        lastAlpha = d.alpha;
        lastWidth = d.model[0][0];
    }
    EXPECT_LT(lastAlpha, 1.0f);

    body->mesh = MeshPrimitive::Box;  // one unit tall: its bottom at y 1.5
    // A box reaches half a unit below its centre, so 2 - 0.5 = 1.5, where the capsule gave 2 - 1 =
    // 1.
    EXPECT_NEAR(window::blobShadowDiscs(*body).front().model[3][1], 1.5f, 0.05f);
    guard->setActive(false);
    EXPECT_TRUE(window::blobShadowDiscs(*body).empty()) << "hidden with its object";
}

TEST_F(WindowWorldEffectsTest, ParticlesAreTheBurstAndTheStreamStillAlive) {
    auto* fx = engine().createObject("Sparks")->addComponent<ParticleEffect>();
    fx->stop();  // it played on awake
    // Longer than the last sample at 5 s, so the stream is still emitting throughout the table.
    fx->duration = 10;
    fx->burstCount = 6;
    fx->emissionRate = 10;
    fx->startLifetime = 0.5f;
    fx->startSpeed = 2;
    fx->startSize = 0.4f;
    fx->startColor = {1, 0.5f, 0, 1};
    std::vector<Billboard> out;
    window::appendParticles(*fx, {}, out);
    EXPECT_TRUE(out.empty()) << "not playing";

    fx->play();
    window::appendParticles(*fx, {0, 1, 0}, out);
    EXPECT_EQ(out.size(), 7u) << "the burst and the stream's first particle, all at the origin";
    for (const Billboard& b : out) {
        EXPECT_NEAR(glm::length(b.centre - Vec3(0, 1, 0)), 0, 1e-5f);
        EXPECT_FLOAT_EQ(b.size, 0.4f);
    }

    const std::pair<double, size_t> alive[] = {
        {0.25, 6 + 3},  // burst + stream born at 0, 0.1, 0.2
        {0.45, 6 + 5},
        {0.75, 5},      // burst gone; born 0.3..0.7
        {5.0, 5},
    };
    double at = 0;
    // advance() takes a step, not a clock time, hence the difference from the previous sample. The
    // steady count is rate times lifetime, 10 x 0.5 = 5: at 5.0 s one particle is born just as
    // another runs out.
    for (auto [time, count] : alive) {
        fx->advance(time - at);
        at = time;
        out.clear();
        window::appendParticles(*fx, {}, out);
        EXPECT_EQ(out.size(), count) << time;
        for (const Billboard& b : out) {
            // The emitter is at the origin and particles fly at a constant 2 units a second, so
            // distance over speed gives the age back: 1 unit out means 0.5 s, the whole lifetime.
            float age = static_cast<float>(glm::length(b.centre)) / fx->startSpeed;
            EXPECT_LE(age, fx->startLifetime + 1e-4f);
            EXPECT_LT(b.colour.a, 1.0f + 1e-6f);
            EXPECT_LE(b.size, 0.4f);
        }
    }
    fx->stop();
    out.clear();
    window::appendParticles(*fx, {}, out);
    EXPECT_TRUE(out.empty());

    // Looping: just after the wrap the last cycle's stream is still in the air.
    fx->loop = true;
    fx->duration = 1;
    // Without a burst only the stream is left to count across the wrap.
    fx->burstCount = 0;
    fx->play();
    fx->advance(1.05);
    window::appendParticles(*fx, {}, out);
    EXPECT_EQ(out.size(), 5u) << "born at 0.6..0.9 of the last cycle and at 0 of this one";
    out.clear();

    // By 0.4 s this rate asks for 400,000 births, none yet past the 0.5 s lifetime, so only the
    // cap can limit the count.
    fx->emissionRate = 1e6f;  // a huge rate is capped
    fx->play();
    fx->advance(0.4);
    window::appendParticles(*fx, {}, out);
    EXPECT_EQ(static_cast<int>(out.size()), window::kMaxParticlesPerEffect);
}

}  // namespace
}  // namespace vp
