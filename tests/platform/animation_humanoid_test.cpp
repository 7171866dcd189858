// The jointed humanoid: the "humanoid" controller's moves and their animation events, its
// knock-down / death / stand-up paths, and HumanoidPose posing the template's joints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/humanoid_pose.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "engine_test_support.h"

namespace vp {

// Notes the humanoid's animation events as "MeleeHit:2", "Energy", ...
class HumanoidEventProbe : public Behaviour {
public:
    // Shared by all probes and kept between tests, so SetUp clears it, and so do the tests that
    // run several humanoids in turn.
    static inline std::vector<std::string> calls;
    // The tier goes into the note, so a test can tell a wrong argument from a missing call.
    void MeleeHit(int tier) { calls.push_back("MeleeHit:" + std::to_string(tier)); }
    void Energy() { calls.push_back("Energy"); }
    void Attack() { calls.push_back("Attack"); }
    void Effect() { calls.push_back("Effect"); }
};

// The controller's events find these methods by their registered names; one left out here would
// never be noted.
VP_REGISTER(HumanoidEventProbe) {
    type.base<Behaviour>().VP_METHOD(MeleeHit).VP_METHOD(Energy).VP_METHOD(Attack).VP_METHOD(Effect);
}

}  // namespace vp

namespace {

using namespace vp;
using Calls = std::vector<std::string>;

class HumanoidTest : public vptest::EngineTest {
protected:
    // Points at the real content directory instead of the fixtures, so the tests run against the
    // Humanoid template and controller used there. A change to that content can therefore make
    // them fail.
    void SetUp() override {
        EngineTest::SetUp();
        oldContent_ = resources().contentDir();
        resources().clear();
        resources().setContentDir(VORTHANE_FIXTURES_DIR "/../../content");
        installAnimation();
        HumanoidEventProbe::calls.clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        resources().clear();
        resources().setContentDir(oldContent_);
    }
    // A copy of the Humanoid template with the event probe on its root.
    SceneObject* humanoid() {
        // A missing template fails the test and gives null, which animatorOf passes on as a null
        // animator. Tests work on an instance, so the probe added below does not end up in the
        // template.
        SceneObject* tpl = resources().loadTemplate("Humanoid");
        EXPECT_NE(tpl, nullptr);
        if (!tpl) return nullptr;
        SceneObject* h = eng().instantiate(*tpl);
        h->addComponent<HumanoidEventProbe>();
        return h;
    }
    static Animator* animatorOf(SceneObject* h) { return h ? h->getComponent<Animator>() : nullptr; }
    // Runs frames of 1/60 s until the animator is in `state` (at most `seconds`).
    static bool runUntil(Animator* a, const std::string& state, double seconds = 5) {
        // The state is checked before each frame, so an animator that is already there returns at
        // once without using up time. The default of 5 seconds allows 300 frames, and the check
        // after the loop covers the last of them.
        for (int i = 0; i < seconds * 60; ++i) {
            if (a->currentStateName() == state) return true;
            frames(1, 1.0 / 60);
        }
        return a->currentStateName() == state;
    }
    static Vec3 worldOf(SceneObject* h, const char* path) {
        // A wrong path fails the test and yields the origin, so the caller's arithmetic still
        // runs.
        Transform* t = h->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->position() : Vec3(0);
    }

private:
    std::string oldContent_;
};

TEST_F(HumanoidTest, AttackIndexPicksTheMoveWhichHitsOnceAndReturnsToIdle) {
    struct Row {
        int index;
        const char* state;
        const char* hit;
    };
    // The index picks the move and the tier is a separate value: both kicks reuse tiers 2 and 3,
    // so the state name and the event have to be checked together.
    const Row rows[] = {{1, "Punch1", "MeleeHit:1"}, {2, "Punch2", "MeleeHit:2"}, {3, "Punch3", "MeleeHit:3"},
                        {4, "Kick1", "MeleeHit:2"},  {5, "Kick2", "MeleeHit:3"}};
    for (const Row& r : rows) {
        HumanoidEventProbe::calls.clear();
        SceneObject* h = humanoid();
        Animator* a = animatorOf(h);
        ASSERT_NE(a, nullptr);
        // Lets the new animator run in its starting state before the parameters are set.
        frames(2, 1.0 / 60);
        a->setInteger("AttackIndex", r.index);
        a->setTrigger("Attack");
        frames(1, 1.0 / 60);
        EXPECT_EQ(a->currentStateName(), r.state) << r.index;
        EXPECT_TRUE(runUntil(a, "Idle", 3)) << r.state << " returns to Idle by itself";
        // Half a second more in Idle gives a late or repeated hit time to appear. The comparison
        // is with the whole list, so a second call fails it just as a missing one does.
        frames(30, 1.0 / 60);
        EXPECT_EQ(HumanoidEventProbe::calls, Calls{r.hit}) << r.state;
        // Each row gets a fresh humanoid, so no parameter or trigger is carried over from the move
        // before.
        eng().destroyImmediate(h);
    }
}

TEST_F(HumanoidTest, SpecialPowerPicksBySlotAndCallsEnergyAttackEffectInOrder) {
    const char* states[] = {"Special1", "Special2", "Special3"};
    for (int index = 0; index < 3; ++index) {
        HumanoidEventProbe::calls.clear();
        SceneObject* h = humanoid();
        Animator* a = animatorOf(h);
        frames(1, 1.0 / 60);
        // The special moves share the AttackIndex parameter with the punches and kicks but count
        // from 0: with the SpecialPower trigger, 0 means Special1.
        a->setInteger("AttackIndex", index);
        a->setTrigger("SpecialPower");
        frames(1, 1.0 / 60);
        EXPECT_EQ(a->currentStateName(), states[index]);
        EXPECT_TRUE(runUntil(a, "Idle", 4)) << states[index];
        EXPECT_EQ(HumanoidEventProbe::calls, (Calls{"Energy", "Attack", "Effect"})) << states[index];
        eng().destroyImmediate(h);
    }
}

TEST_F(HumanoidTest, AttackWithAnIndexOutsideTheMovesStaysInIdle) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    // 0 is a valid slot for a special move but belongs to none of the Attack moves, so the trigger
    // alone must not start anything.
    a->setInteger("AttackIndex", 0);
    a->setTrigger("Attack");
    frames(10, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(HumanoidEventProbe::calls.empty());
}

TEST_F(HumanoidTest, LocomotionFollowsSpeedBothWays) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    // The steps go up and down through Walk and also jump between Idle and Run directly, so a
    // missing way back shows up as a state that sticks.
    const std::pair<float, const char*> steps[] = {{0.5f, "Walk"}, {1, "Run"}, {0.5f, "Walk"}, {0, "Idle"}, {1, "Run"}, {0, "Idle"}};
    for (auto [speed, state] : steps) {
        a->setFloat("Speed", speed);
        // Three frames leave room for a change that takes more than one transition, such as Idle
        // to Run by way of Walk.
        frames(3, 1.0 / 60);
        EXPECT_EQ(a->currentStateName(), state) << speed;
    }
}

TEST_F(HumanoidTest, KnockDownHitDeathAndStandUpPaths) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    a->setFloat("Speed", 1);
    frames(3, 1.0 / 60);
    a->setTrigger("Hit");
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Hit");
    // Hit was entered from Run. With the speed back at 0, the way out has to end in Idle and not
    // in running again.
    a->setFloat("Speed", 0);
    EXPECT_TRUE(runUntil(a, "Idle", 2));

    a->setTrigger("KnockDown");
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "KnockDown");
    // Nothing is set from here on: KnockDown has to lead to StandUp, and that to Idle, as each
    // state runs out.
    EXPECT_TRUE(runUntil(a, "StandUp", 3));
    EXPECT_TRUE(runUntil(a, "Idle", 3));

    a->setBool("Dead", true);
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Death");
    // Both triggers have worked earlier in this test, so it is the Death state that must hold
    // against them, for 120 frames or 2 seconds.
    a->setTrigger("Hit");
    a->setTrigger("KnockDown");
    frames(120, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Death") << "the dead stay down";
    a->setBool("Dead", false);
    frames(1, 1.0 / 60);
    // Clearing the bool leads out through StandUp. The Hit and KnockDown triggers set during death
    // must not take its place.
    EXPECT_EQ(a->currentStateName(), "StandUp");
    EXPECT_TRUE(runUntil(a, "Idle", 3));
}

TEST_F(HumanoidTest, JumpLandsWhenGroundedAndWaitsInTheAirOtherwise) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    a->setTrigger("Jump");
    // Grounded is cleared before the first frame, so the jump cannot count as landed while it is
    // still starting.
    a->setBool("Grounded", false);
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Jump");
    // One second is long enough for Jump to run out. Without ground the humanoid then has to wait
    // in Airborne and not land by time alone.
    frames(60, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Airborne");
    a->setBool("Grounded", true);
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Land");
    EXPECT_TRUE(runUntil(a, "Idle", 1));
}

TEST_F(HumanoidTest, DefendHoldsWhileTheBoolIsSet) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    a->setBool("Defend", true);
    // Half a second shows that the state is held by the bool and does not end by itself; once the
    // bool is cleared, a single frame must be enough to leave.
    frames(30, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Defend");
    a->setBool("Defend", false);
    frames(1, 1.0 / 60);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// --- Posing ---

TEST_F(HumanoidTest, IdleAndRunPoseTheJointsDifferently) {
    SceneObject* h = humanoid();
    Animator* a = animatorOf(h);
    frames(30, 1.0 / 60);
    // Filled in joint order, so the index j below compares a joint with its own idle rotation.
    std::vector<Quat> idle;
    for (int j = 0; j < HumanoidPose::kJointCount; ++j)
        idle.push_back(h->transform().find(HumanoidPose::jointPath(static_cast<HumanoidJoint>(j)))->localRotation());
    a->setFloat("Speed", 1);
    frames(20, 1.0 / 60);
    float largest = 0;
    for (int j = 0; j < HumanoidPose::kJointCount; ++j) {
        const Quat now = h->transform().find(HumanoidPose::jointPath(static_cast<HumanoidJoint>(j)))->localRotation();
        // Inverse idle times current is the turn that leads from one pose to the other, and its
        // angle says how far the joint has moved. The product is normalized because the angle is
        // only meaningful for a unit quaternion.
        largest = std::max(largest, glm::degrees(glm::angle(glm::normalize(glm::inverse(idle[static_cast<size_t>(j)]) * now))));
    }
    EXPECT_GT(largest, 20.0f) << "running swings some joint well away from the idle pose";

    // And the run keeps moving: two frames apart the legs are not where they were.
    const Quat thigh = h->transform().find("Hips/ThighL")->localRotation();
    // Eight frames are about 0.13 s. More than 5 degrees of change shows a running cycle, not a
    // fixed running pose.
    frames(8, 1.0 / 60);
    EXPECT_GT(glm::degrees(glm::angle(glm::inverse(thigh) * h->transform().find("Hips/ThighL")->localRotation())), 5.0f);
}

TEST_F(HumanoidTest, EveryStatePosesFiniteJointsAndTheMovesPointTheRightWay) {
    // Pure pose checks over every state and the whole of its time.
    const char* states[] = {"Idle", "Walk", "Run", "Jump", "Airborne", "Land", "Punch1", "Punch2", "Punch3", "Kick1",
                            "Kick2", "Special1", "Special2", "Special3", "Hit", "KnockDown", "StandUp", "Defend",
                            "Death", "Unknown"};
    // The list ends with "Unknown", a name without a move, because poseFor takes any string and
    // must give a usable pose for that one too.
    for (const char* s : states)
        for (float t = 0; t <= 1.0f; t += 0.05f) {
            const HumanoidPose::Pose p = HumanoidPose::poseFor(s, t, t * 2, t * 1.2f, t * 9);
            for (const Vec3& e : p.euler)
                ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) << s << " at " << t;
            ASSERT_TRUE(std::isfinite(p.hipsOffset.x) && std::isfinite(p.hipsOffset.y) && std::isfinite(p.hipsOffset.z));
        }
    // Broken times must not reach the joints, since a single NaN in a rotation spreads to
    // everything below it in the hierarchy. The sum checks three axes in one go: one NaN or
    // infinite angle makes it non-finite.
    const HumanoidPose::Pose bad = HumanoidPose::poseFor("Run", NAN, INFINITY, NAN, NAN);
    for (const Vec3& e : bad.euler) EXPECT_TRUE(std::isfinite(e.x + e.y + e.z));

    // Posed on the template (facing +Z): where the fist, foot and head end up.
    struct Row {
        const char* state;
        float normalized;
        const char* joint;
        // When this is empty, the distance is measured from the humanoid's root position.
        const char* relativeTo;
        Vec3 minDelta;  // componentwise lower bound of joint - relativeTo (NAN: unchecked)
        Vec3 maxDelta;
    };
    const char* handL = "Hips/Spine/Chest/ShoulderL/UpperArmL/ForearmL/HandL";
    const char* handR = "Hips/Spine/Chest/ShoulderR/UpperArmR/ForearmR/HandR";
    // Bounds are in world units with +Z in front. KnockDown, for example, wants the head at most
    // 0.45 above the root and between 0.5 and 2 behind it, while Death wants it at least 0.5 in
    // front.
    const Row rows[] = {
        {"Punch1", 0.45f, handL, "Hips/Spine/Chest", {NAN, NAN, 0.45f}, {NAN, NAN, NAN}},      // jab: left fist forward
        {"Punch2", 0.45f, handR, "Hips/Spine/Chest", {NAN, NAN, 0.45f}, {NAN, NAN, NAN}},      // cross: right fist forward
        {"Punch3", 0.5f, handR, "Hips/Spine/Chest/Neck/Head", {NAN, 0.0f, NAN}, {NAN, NAN, NAN}},  // uppercut: fist up high
        {"Kick1", 0.5f, "Hips/ThighR/ShinR/FootR", "Hips", {NAN, -0.35f, 0.5f}, {NAN, NAN, NAN}},   // front kick: foot forward, high
        {"Special2", 0.4f, handL, "Hips/Spine/Chest/Neck/Head", {NAN, 0.1f, NAN}, {NAN, NAN, NAN}}, // slam: arms overhead
        {"Special3", 0.6f, handR, "Hips/Spine/Chest", {NAN, NAN, 0.4f}, {NAN, NAN, NAN}},       // push: palms forward
        {"KnockDown", 0.9f, "Hips/Spine/Chest/Neck/Head", "", {NAN, -1, -2}, {NAN, 0.45f, -0.5f}},  // lies on its back, head behind
        {"Death", 0.95f, "Hips/Spine/Chest/Neck/Head", "", {NAN, -1, 0.5f}, {NAN, 0.45f, NAN}},     // face down, head in front
        {"Defend", 0.5f, handL, "Hips/Spine/Chest", {NAN, 0.15f, 0.1f}, {NAN, NAN, NAN}},        // guard up in front of the face
    };
    for (const Row& r : rows) {
        SceneObject* h = humanoid();
        Animator* a = animatorOf(h);
        HumanoidPose* pose = h->getComponent<HumanoidPose>();
        ASSERT_NE(pose, nullptr);
        // A lone clip-less state whose speed brings it to the asked time after one second.
        const std::string name = std::string("pose_probe_") + r.state;
        // The state carries the name of the move, which is what selects the pose. With a speed of
        // 0.45 it has covered 0.45 of its time after one second, and not looping keeps that time
        // from wrapping.
        ASSERT_TRUE(AnimatorController::define(
            name, std::string(R"({"states": [{"name": ")") + r.state + R"(", "loop": false, "speed": )" +
                      std::to_string(r.normalized) + "}]}"));
        a->controller = AnimatorController::load(name);
        // 59 frames and the one after snap make 60, exactly one second. The snap comes before the
        // last frame, so the pose measured is the one asked for and not one still on its way
        // there.
        frames(59, 1.0 / 60);
        pose->snap();
        frames(1, 1.0 / 60);
        // At the highest speed, 0.95, one frame moves the time by about 0.016, so the tolerance of
        // 0.02 allows for one frame of difference but not two. The bounds below mean nothing at
        // another time, so the test ends here if it is off.
        ASSERT_NEAR(a->normalizedTime(), r.normalized, 0.02f) << r.state;
        const Vec3 d = worldOf(h, r.joint) - (r.relativeTo[0] ? worldOf(h, r.relativeTo) : h->transform().position());
        for (int k = 0; k < 3; ++k) {
            // Comparisons with NaN are false, so an unchecked bound would fail the test if it were
            // not skipped.
            if (!std::isnan(r.minDelta[k])) {
                EXPECT_GE(d[k], r.minDelta[k]) << r.state << " axis " << k;
            }
            if (!std::isnan(r.maxDelta[k])) {
                EXPECT_LE(d[k], r.maxDelta[k]) << r.state << " axis " << k;
            }
        }
        eng().destroyImmediate(h);
    }
}

TEST_F(HumanoidTest, MissingJointsAreReportedOnceAndTheRestIsPosed) {
    SceneObject* h = humanoid();
    // Destroying the thigh takes the shin and the foot with it, so three joints are missing and
    // the message has to name all three.
    eng().destroyImmediate(h->transform().find("Hips/ThighL")->object());
    Animator* a = animatorOf(h);
    a->setFloat("Speed", 1);
    frames(20, 1.0 / 60);
    EXPECT_TRUE(logged("no joint Hips/ThighL, Hips/ThighL/ShinL, Hips/ThighL/ShinL/FootL"));
    size_t lines = 0;
    for (const std::string& l : log::lines()) lines += l.find("HumanoidPose") != std::string::npos;
    // 20 frames have run with the joints missing, yet the log holds one line for all of them.
    EXPECT_EQ(lines, 1u);
    // The right leg still swings, so the gap on the left has not stopped the posing.
    EXPECT_GT(glm::degrees(glm::angle(h->transform().find("Hips/ThighR")->localRotation())), 1.0f);
}

}  // namespace
