// Animators at run time: swapping the controller, override controllers, rebind, evaluate, the
// enabled flag and root motion (through a character controller or straight on the transform).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_override_controller.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "engine_test_support.h"

namespace vp {

// Notes the events of the clips below as "hit 2".
class SwapProbe : public Behaviour {
public:
    // Shared by every probe, so calls from several animators land in one list in the order they
    // fire. SetUp clears it, or one test's events would show up in the next.
    static inline std::vector<std::string> calls;
    void hit(int n) { calls.push_back("hit " + std::to_string(n)); }
};

// Clip events give their method as text, so hit has to be registered under its name for them to
// reach it.
VP_REGISTER(SwapProbe) { type.base<Behaviour>().VP_METHOD(hit); }

}  // namespace vp

namespace {

using namespace vp;
using Calls = std::vector<std::string>;

// Defines its clips and controllers in memory under names starting with ext_, so the tests need no
// content files. Clips come before the controllers that name them.
class AnimatorExtensionTest : public vptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resources().clear();
        installAnimation();
        installPhysics();
        SwapProbe::calls.clear();
        // Two punches that differ by their event, a slide along z and a lift in x.
        AnimationClip::define("ext_punch_a", R"({"length": 0.5, "events": [{"time": 0.25, "method": "hit", "arg": 1}]})");
        AnimationClip::define("ext_punch_b", R"({"length": 0.5, "events": [{"time": 0.25, "method": "hit", "arg": 2}]})");
        // Moves from 0 to 2 and loops, so the value jumps back at each wrap. The root motion test
        // depends on that jump not being taken as movement.
        AnimationClip::define("ext_slide", R"({"length": 1, "loop": true, "curves": [
            {"path": "", "component": "Transform", "property": "localPosition.z", "keys": [[0, 0], [1, 2]], "interpolation": "linear"}]})");
        AnimationClip::define("ext_turn", R"({"length": 1, "loop": true, "curves": [
            {"path": "", "component": "Transform", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]], "interpolation": "linear"}]})");
        // Starts at 3 and not 0, so a pose sampled at time 0 can be told from an object that was
        // never moved.
        AnimationClip::define("ext_lift", R"({"length": 1, "curves": [
            {"path": "", "component": "Transform", "property": "localPosition.x", "keys": [[0, 3], [1, 5]], "interpolation": "linear"}]})");
        // No default state is named, so the first one, Guard, is where it starts. Punch has no
        // condition for leaving, only the end of its clip at 0.5 s.
        AnimatorController::define("ext_boxer", R"({
            "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Power", "type": "int", "default": 4}],
            "states": [{"name": "Guard"}, {"name": "Punch", "clip": "ext_punch_a"}],
            "transitions": [{"from": "Guard", "to": "Punch", "conditions": [{"parameter": "Go"}]},
                            {"from": "Punch", "to": "Guard", "exitTime": 1}]})");
        // The default is the second state, so landing in Sway proves defaultState is read. It
        // shares no parameter with ext_boxer, which makes leftovers from a swap easy to see.
        AnimatorController::define("ext_dancer", R"({
            "parameters": [{"name": "Tempo", "type": "float", "default": 1.5}],
            "defaultState": "Sway", "states": [{"name": "Bow"}, {"name": "Sway"}]})");
    }
    void TearDown() override {
        EngineTest::TearDown();
        resources().clear();
    }
    // Adds the probe along with the animator so that punch events have a receiver. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    Animator* animated(const char* controller) {
        SceneObject* o = eng().createObject("Boxer");
        o->addComponent<SwapProbe>();
        Animator* a = o->addComponent<Animator>();
        a->controller = AnimatorController::load(controller);
        EXPECT_TRUE(a->controller) << controller;
        return a;
    }
    // Frames of 0.05 s: the punch event comes after about 5 of them and the whole punch takes 10.
    static void step(int n = 1) { frames(n, 0.05); }
};

TEST_F(AnimatorExtensionTest, SwappingTheControllerStartsTheNewOneCleanly) {
    Animator* a = animated("ext_boxer");
    std::vector<std::string> exited;
    a->addStateExitListener([&](const std::string& s) { exited.push_back(s); });
    a->setInteger("Power", 9);
    a->setTrigger("Go");
    // One frame enters Punch but stays well short of its event at 0.25 s, so the swap below
    // happens with a hit still pending.
    step();
    ASSERT_EQ(a->currentStateName(), "Punch");

    a->controller = AnimatorController::load("ext_dancer");
    EXPECT_EQ(a->currentStateName(), "Sway") << "reads the new controller at once";
    EXPECT_TRUE(a->hasParameter("Tempo"));
    EXPECT_FALSE(a->hasParameter("Power"));
    // A full second, four times what the old punch would have needed to reach its event.
    step(20);
    EXPECT_EQ(a->currentStateName(), "Sway");
    EXPECT_FLOAT_EQ(a->getFloat("Tempo"), 1.5f);
    EXPECT_TRUE(SwapProbe::calls.empty()) << "the old punch's event does not fire after the swap";

    // And back: the old controller starts over with its defaults, not the values it had.
    a->controller = AnimatorController::load("ext_boxer");
    step();
    EXPECT_EQ(a->currentStateName(), "Guard");
    // Power was set to 9 before the swap; 4 is the default in the definition.
    EXPECT_EQ(a->getInteger("Power"), 4);
}

// Runs a base and an overridden animator side by side. States, transitions and parameters come
// from the base controller, and only the clip differs, which shows in the number its event passes.
TEST_F(AnimatorExtensionTest, OverrideControllerPlaysTheReplacementClips) {
    ASSERT_TRUE(AnimatorController::define("ext_boxer_b", R"({"base": "ext_boxer", "clips": {"ext_punch_a": "ext_punch_b"}})"));
    AnimatorController* over = AnimatorController::load("ext_boxer_b");
    ASSERT_NE(over, nullptr);
    auto* asOverride = dynamic_cast<AnimatorOverrideController*>(over);
    ASSERT_NE(asOverride, nullptr);
    EXPECT_EQ(asOverride->clipFor("ext_punch_a"), "ext_punch_b");

    Animator* base = animated("ext_boxer");
    Animator* overridden = animated("ext_boxer_b");
    EXPECT_TRUE(overridden->hasParameter("Power")) << "the base's parameters";
    for (Animator* a : {base, overridden}) a->setTrigger("Go");
    // 0.6 s covers the event at 0.25 s and the end of the punch at 0.5 s, so both animators are
    // back in Guard.
    step(12);
    EXPECT_EQ(SwapProbe::calls, (Calls{"hit 1", "hit 2"}));
    EXPECT_EQ(overridden->currentStateName(), "Guard") << "the base's transitions";

    // Changed at run time: back to the base clip.
    SwapProbe::calls.clear();
    // Changes the controller the animator is already using, with no reload or rebind; the next
    // punch picks it up. Only the overridden animator is triggered again, so a single call is
    // expected.
    asOverride->setOverride("ext_punch_a", "");
    overridden->setTrigger("Go");
    step(12);
    EXPECT_EQ(SwapProbe::calls, (Calls{"hit 1"}));
}

// Each row must make parse return null and name the place of the mistake as a path into the JSON,
// so the error can be traced to its key.
TEST_F(AnimatorExtensionTest, RefusedOverrides) {
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {R"({"base": "no_such_controller"})", "/base: no controller \"no_such_controller\""},
        {R"({"base": "ext_boxer", "clips": {"ext_punch_a": 3}})", "/clips/ext_punch_a: expected a clip name"},
        {R"({"base": "ext_boxer", "states": []})", "/states: unknown key"},
        {R"({"base": ""})", "/base: expected a controller name"},
    };
    for (const Row& r : rows) {
        std::string error;
        EXPECT_EQ(AnimatorController::parse(r.text, "x.json", error), nullptr) << r.text;
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
    // An override that is its own base is refused, not loaded forever.
    AnimatorController::define("ext_loop_a", R"({"base": "ext_boxer"})");
    ASSERT_TRUE(AnimatorController::load("ext_loop_a"));
    // The base is the very name being defined, so define itself has to return false.
    EXPECT_FALSE(AnimatorController::define("ext_self", R"({"base": "ext_self"})"));
}

TEST_F(AnimatorExtensionTest, RebindStartsOverAtTheDefaultStateAndValues) {
    Animator* a = animated("ext_boxer");
    a->setInteger("Power", 1);
    a->setTrigger("Go");
    step();
    ASSERT_EQ(a->currentStateName(), "Punch");
    // Takes effect at once: the three checks below read the animator before another frame runs.
    a->rebind();
    EXPECT_EQ(a->currentStateName(), "Guard");
    EXPECT_EQ(a->getInteger("Power"), 4);
    EXPECT_FALSE(a->getBool("Go"));
    // 0.6 s would have carried the abandoned punch past its event at 0.25 s.
    step(12);
    EXPECT_TRUE(SwapProbe::calls.empty()) << "the punch was left before its hit";
}

TEST_F(AnimatorExtensionTest, EvaluateAppliesThePoseAtOnceAndDisabledAnimatorsDoNothing) {
    AnimatorController::define("ext_lifter", R"({"states": [{"name": "Lift", "clip": "ext_lift"}]})");
    Animator* a = animated("ext_lifter");
    SceneObject* o = a->object();
    a->evaluate(0);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 3) << "evaluate(0) samples the state's start";
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    // Half way through a 1 s clip running from 3 to 5 gives 4, with no frame run.
    a->evaluate(0.5f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 4);

    // Disabled (its place kept): neither frames nor evaluate move it, and no event fires.
    Animator* b = animated("ext_boxer");
    // Without this, disabling would send the animator back to its default state, and the state
    // time checked below would be lost.
    b->keepStateOnDisable = true;
    b->setTrigger("Go");
    // Evaluating also takes transitions: this call moves from Guard to Punch and leaves it 0.01 s
    // in.
    b->evaluate(0.01f);
    ASSERT_EQ(b->currentStateName(), "Punch");
    b->setEnabled(false);
    a->setEnabled(false);
    step(20);
    b->evaluate(0.5f);
    a->evaluate(0.5f);
    EXPECT_TRUE(SwapProbe::calls.empty());
    EXPECT_NEAR(b->stateTime(), 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 4);
    b->setEnabled(true);
    // Another 0.5 s takes the punch from 0.01 to about 0.51, past its event once.
    step(10);
    EXPECT_EQ(SwapProbe::calls, Calls{"hit 1"}) << "and carries on once enabled";
}

// Compares writing the curve's value straight to the transform with adding only its change since
// the last frame, which keeps the object's own start and heading.
TEST_F(AnimatorExtensionTest, RootMotionMovesByTheChangeThroughTheCharacterControllerWhenThereIsOne) {
    AnimatorController::define("ext_slider", R"({"states": [{"name": "Slide", "clip": "ext_slide"}]})");
    AnimatorController::define("ext_turner", R"({"states": [{"name": "Turn", "clip": "ext_turn"}]})");
    // A wall across +x with its face at x = 2.5, in the way of a character sliding towards it.
    SceneObject* wall = eng().createObject("Wall");
    wall->transform().setPosition(Vec3(3, 1, 0));
    // 1 wide around x = 3 puts the near face at 2.5. A character of radius 0.5 therefore stops
    // with its centre at x = 2.
    wall->addComponent<BoxCollider>()->size = Vec3(1, 4, 20);

    struct Row {
        const char* what;
        const char* controller;
        bool rootMotion;
        bool character;
        Vec3 position;  // after 1.5 s (across the loop's wrap)
        float yaw;
    };
    // Each starts at (0, 1, 0) facing +x (yaw 90); the slide goes 2 m a pass along z.
    const Row rows[] = {
        {"slide written as it is", "ext_slider", false, false, {0, 1, 1}, 90},
        {"slide along its own forward", "ext_slider", true, false, {3, 1, 0}, 90},
        {"slide through the controller, stopped by the wall", "ext_slider", true, true, {2, 1, 0}, 90},
        {"turn written as it is", "ext_turner", false, false, {0, 1, 0}, 45},
        {"turn by the change", "ext_turner", true, false, {0, 1, 0}, 90 + 135},
    };
    for (const Row& r : rows) {
        SceneObject* o = eng().createObject("Slider");
        o->transform().setPosition(Vec3(0, 1, 0));
        o->transform().setEulerAngles(Vec3(0, 90, 0));
        if (r.character) o->addComponent<CharacterController>();  // radius 0.5
        Animator* a = o->addComponent<Animator>();
        a->applyRootMotion = r.rootMotion;
        a->controller = AnimatorController::load(r.controller);
        // 30 frames of 0.05 s make the 1.5 s the rows expect.
        step(30);
        const Vec3 p = o->transform().position();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], r.position[k], 0.03f) << r.what << " axis " << k;
        EXPECT_NEAR(o->transform().eulerAngles().y, r.yaw, 0.5f) << r.what;
        // Removed at once, because every row starts at the same spot and a leftover character
        // could block the next.
        eng().destroyImmediate(o);
    }
}

}  // namespace
