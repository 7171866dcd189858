// The menu camera's slow sway: it stays near the place it was put, keeps moving, and follows
// whoever moves that place (the menu switching panels).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "shell/camera_drift.h"

namespace vorthane {
namespace {

class CameraDriftTest : public ::testing::Test {
protected:
    void SetUp() override { vp::engine().reset(); }
    void TearDown() override { vp::engine().reset(); }
    vp::SceneObject* camera(vp::Vec3 at) {
        vp::SceneObject* cam = vp::engine().createObject("Camera");
        cam->transform().setLocalPosition(at);
        cam->addComponent<CameraDrift>();
        return cam;
    }
    static void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) vp::engine().frame(1.0 / 60);
    }
};

TEST_F(CameraDriftTest, SwaysWithinItsReachOfThePlaceItWasPutAndNeverStandsStill) {
    const vp::Vec3 home{1.5f, -0.69f, 7.28f};
    vp::SceneObject* cam = camera(home);
    float furthest = 0;
    vp::Vec3 before = home;
    int still = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        vp::engine().frame(1.0 / 60);
        const vp::Vec3 p = cam->transform().localPosition();
        furthest = std::max(furthest, glm::length(p - home));
        if (glm::length(p - before) < 1e-6f) ++still;
        before = p;
    }
    EXPECT_GT(furthest, 0.08f);   // it visibly moves
    EXPECT_LT(furthest, 0.14f);   // and stays within its 12 cm by 5 cm
    EXPECT_LE(still, 2);          // only at the turning points can a frame move it by nothing
}

TEST_F(CameraDriftTest, AMoveBySomeoneElseBecomesThePlaceItSwaysAbout) {
    vp::SceneObject* cam = camera({1.5f, -0.69f, 7.28f});
    run(2);
    const vp::Vec3 panel{1.5f, -0.5f, 7.8f};
    cam->transform().setPosition(panel);
    run(5);
    EXPECT_LT(glm::length(cam->transform().localPosition() - panel), 0.14f);
    EXPECT_GT(glm::length(cam->transform().localPosition() - vp::Vec3(1.5f, -0.69f, 7.28f)), 0.3f);
}

TEST_F(CameraDriftTest, ANonsensePeriodLeavesTheCameraWhereItIs) {
    vp::SceneObject* cam = camera({0, 1, 0});
    cam->getComponent<CameraDrift>()->period = 0;
    run(1);
    EXPECT_EQ(cam->transform().localPosition(), vp::Vec3(0, 1, 0));
}

}  // namespace
}  // namespace vorthane
