// The on-screen movement stick and the prisoner's walking: every kind of input (a touch dragged
// on the stick, keys, the axes, the driver's held stick) walks, and each gate (the stick
// disabled, not accepting input, the prisoner dead) stops every kind; the stick's value is
// clamped, dead-zoned and led by a touch; walking follows the camera's yaw at walking or running
// speed by the stick's length, in game time.
#include <gtest/gtest.h>

#include <string>

#include "controller_test_support.h"

namespace {

using namespace vp;

class ControllerInputTest : public vptest::ControllerTest {
protected:
    // Holds a touch on the stick, pushed up by `up` screen pixels from its centre.
    void touchStick(MovementJoystick* j, float up) {
        Vec2 c = eventSystem().centreOf(j->object());
        input().touchBegin(3, c);
        run(1.0 / 60);
        input().touchMove(3, c + Vec2(0, up));
    }
};

TEST_F(ControllerInputTest, EveryInputWalksAndEveryGateStopsEveryInput) {
    enum class Kind { Touch, Keys, Axis, Stick };
    enum class Gate { None, Disabled, NotAccepting, Dead };
    const Kind kinds[] = {Kind::Touch, Kind::Keys, Kind::Axis, Kind::Stick};
    const Gate gates[] = {Gate::None, Gate::Disabled, Gate::NotAccepting, Gate::Dead};
    for (Kind kind : kinds)
        for (Gate gate : gates) {
            SCOPED_TRACE("input " + std::to_string(static_cast<int>(kind)) + ", gate " +
                         std::to_string(static_cast<int>(gate)));
            level();
            MovementJoystick* j = joystick();
            ThirdPersonPlayer* p = player();
            ASSERT_TRUE(j && p);
            run(0.2);
            if (gate == Gate::Disabled) j->setEnabled(false);
            if (gate == Gate::NotAccepting) j->acceptInput = false;
            if (gate == Gate::Dead) p->setHealth(0);
            Vec3 before = posOf(p);
            switch (kind) {
                case Kind::Touch: touchStick(j, 80); break;
                case Kind::Keys: line("key down W"); break;
                case Kind::Axis: line("axis Vertical 1"); break;
                case Kind::Stick: line("stick 0 1"); break;
            }
            run(0.5);
            float moved = flatDistance(posOf(p), before);
            if (gate == Gate::None) {
                EXPECT_GT(moved, 0.8f);
                EXPECT_GT(posOf(p).z, before.z);
            } else {
                EXPECT_LT(moved, 0.01f);
                if (gate != Gate::Dead) {
                    EXPECT_EQ(j->value(), Vec2(0.0f));
                }
            }
            freshWorld();
        }
}

TEST_F(ControllerInputTest, AStickMadeAfterThePrisonerStartedStillGatesIt) {
    level();
    ThirdPersonPlayer* p = player();
    ASSERT_NE(p, nullptr);
    run(0.2);
    line("key down W");
    run(0.3);
    EXPECT_GT(posOf(p).z, 0.3f) << "no stick on the screen: the keys steer directly";
    MovementJoystick* j = joystick();
    ASSERT_NE(j, nullptr);
    j->acceptInput = false;
    run(1.0 / 60);
    Vec3 at = posOf(p);
    run(0.5);
    EXPECT_LT(flatDistance(posOf(p), at), 0.01f) << "the new stick's gate holds";
    // Gone again, with no other stick on the screen: nothing walks.
    j->acceptInput = true;
    engine().destroy(j->object());
    run(2.0 / 60);
    at = posOf(p);
    run(0.5);
    EXPECT_LT(flatDistance(posOf(p), at), 0.01f);
}

TEST_F(ControllerInputTest, WalkingAndGuardsKeepGameTime) {
    // Slow motion walks (and chases) at its share of the speed; a pause stops both and no hit lands.
    const float scales[] = {1.0f, 0.3f, 0.0f};
    for (float scale : scales) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        level();
        ThirdPersonPlayer* p = player({0, 0, 0});
        GuardAI* g = guard({0, 0, 1.2f});
        GuardAI* chaser = guard({10, 0, 10});
        ASSERT_TRUE(p && g && chaser);
        run(0.1);
        engine().setTimeScale(scale);
        Vec3 at = posOf(p), chaserAt = posOf(chaser);
        float health = p->health();
        line("stick -1 0");
        run(1.0);
        EXPECT_NEAR(flatDistance(posOf(p), at), p->runSpeed * scale, 0.1f + 0.05f * p->runSpeed * scale);
        EXPECT_NEAR(flatDistance(posOf(chaser), chaserAt), chaser->moveSpeed * scale, 0.15f + 0.1f * scale * chaser->moveSpeed);
        if (scale == 0.0f) {
            EXPECT_FLOAT_EQ(p->health(), health) << "no hit lands in a pause";
        }
        freshWorld();
    }
}

TEST_F(ControllerInputTest, StickValueIsClampedDeadZonedAndATouchLeadsIt) {
    MovementJoystick* j = joystick();
    ASSERT_NE(j, nullptr);
    run(0.1);
    // The driver's stick arrives in the next frame's input phase, clamped and shaped.
    const int64_t frame = engine().time().frameCount;
    EXPECT_EQ(line("stick 2 0"), "ok");
    EXPECT_EQ(engine().time().frameCount - frame, 1);
    EXPECT_EQ(j->value(), Vec2(1, 0));
    line("stick 1 1");
    EXPECT_NEAR(glm::length(j->value()), 1.0f, 1e-5f);
    line("stick 0.05 0");
    EXPECT_EQ(j->value(), Vec2(0.0f)) << "inside the dead zone";
    line("stick -0.5 0.25");
    EXPECT_EQ(j->value(), Vec2(-0.5f, 0.25f));
    // A touch on the stick wins over the held value, and its knob follows it.
    touchStick(j, 400);
    run(1.0 / 60);
    EXPECT_NEAR(j->value().x, 0.0f, 1e-4f);
    EXPECT_NEAR(j->value().y, 1.0f, 1e-4f) << "a drag past the ring is a full push";
    EXPECT_EQ(j->knob->anchoredPosition, Vec2(0, j->handleRange));
    input().touchEnd(3, eventSystem().centreOf(j->object()));
    run(2.0 / 60);
    EXPECT_EQ(j->value(), Vec2(-0.5f, 0.25f)) << "released, the held stick is back";
    line("stick 0 0");
    EXPECT_EQ(j->value(), Vec2(0.0f));
    EXPECT_NE(line("stick 1").rfind("error", 0), std::string::npos);
    EXPECT_NE(line("stick one 2").rfind("error", 0), std::string::npos);
}

TEST_F(ControllerInputTest, WalksAlongTheCameraYawAtWalkingOrRunningSpeed) {
    struct Row {
        float cameraYaw;
        Vec2 stick;
        float expectedYaw;  // heading of the walk
        bool runs;
    };
    const Row rows[] = {
        {0, {0, 1}, 0, true},  {90, {0, 1}, 90, true},     {180, {0, 1}, 180, true},
        {90, {1, 0}, 180, true}, {-45, {-1, 0}, -135, true}, {30, {0, 0.4f}, 30, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("camera yaw " + std::to_string(r.cameraYaw) + ", heading " + std::to_string(r.expectedYaw));
        level();
        ThirdPersonPlayer* p = player();
        FollowCamera* cam = camera();
        ASSERT_TRUE(p && cam);
        run(0.2);
        cam->yaw = r.cameraYaw;
        run(1.0 / 60);
        Vec3 before = posOf(p);
        line("stick " + std::to_string(r.stick.x) + " " + std::to_string(r.stick.y));
        run(1.0);
        Vec3 d = posOf(p) - before;
        d.y = 0;
        float want = glm::radians(r.expectedYaw);
        Vec3 dir(std::sin(want), 0, std::cos(want));
        EXPECT_GT(glm::dot(glm::normalize(d), dir), 0.999f);
        float speed = r.runs ? p->runSpeed : p->walkSpeed;
        EXPECT_NEAR(glm::length(d), speed * (1.0f + 1.0f / 60), speed * 0.05f);
        // The body has turned to face its walk, and the animator is told how fast it goes.
        EXPECT_GT(glm::dot(p->transform().forward(), dir), 0.99f);
        EXPECT_FLOAT_EQ(p->animator()->getFloat("Speed"), r.runs ? 1.0f : 0.5f);
        freshWorld();
    }
}

}  // namespace
