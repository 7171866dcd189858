// Animators: switching states on bool, trigger, int and float conditions and on exit times,
// triggers consumed, Any State transitions, state-exit listeners, parameters by name through the
// registry, and the state's clip sampled with its events.
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "engine_test_support.h"

namespace vp {

// The punch clip's target: a field it animates and the method its event calls.
class FighterProbe : public Behaviour {
public:
    float glow = 0;
    // Shared by all probes and cleared in SetUp, so a test sees only the hits of its own fighters.
    static inline std::vector<int> hits;
    void hit(int strength) { hits.push_back(strength); }
};

// The clip reaches both members by name, glow through a curve and hit through an event, so both
// must be registered.
VP_REGISTER(FighterProbe) { type.base<Behaviour>().VP_FIELD(glow).VP_METHOD(hit); }

}  // namespace vp

namespace {

using namespace vp;

// Reads the controller and its clips from the fixture folder. The content folder is shared state,
// so SetUp remembers the old one and TearDown puts it back for whatever test runs next.
class AnimatorTest : public vptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldContent_ = resources().contentDir();
        // Cleared before the folder changes, so nothing loaded from the old one is found under the
        // same name.
        resources().clear();
        resources().setContentDir(VORTHANE_FIXTURES_DIR "/animation");
        installAnimation();
        FighterProbe::hits.clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        resources().clear();
        resources().setContentDir(oldContent_);
    }
    // A fighter with the fixture controller, noting every state it leaves.
    Animator* fighter() {
        // Each call points probe_ at the newest fighter, while exited_ goes on collecting from all
        // of them. The listener holds this, so a fighter must not be run after the fixture is
        // gone.
        SceneObject* o = eng().createObject("Fighter");
        probe_ = o->addComponent<FighterProbe>();
        Animator* a = o->addComponent<Animator>();
        a->controller = AnimatorController::load("fighter");
        EXPECT_TRUE(a->controller);
        a->addStateExitListener([this](const std::string& s) { exited_.push_back(s); });
        return a;
    }
    // 0.125 is exact in binary, so frame times add up without rounding and the tests can land
    // right on an exit time. Four frames make the 0.5 s punch.
    static void step(int n = 1) { frames(n, 0.125); }

    FighterProbe* probe_ = nullptr;
    std::vector<std::string> exited_;

private:
    std::string oldContent_;
};

// Every row starts a new fighter, sets one parameter and gives it one frame to switch. Rows that
// expect Idle show what must not cause a switch.
TEST_F(AnimatorTest, SwitchesOnBoolTriggerIntAndFloatConditions) {
    struct Row {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    // Greater is strict: Combo 4 passes the threshold of 3 but 3 itself does not, and Speed 2.6
    // passes 2.5 but 2.5 does not. The last row uses the float setter on an int, which must leave
    // the value alone.
    const Row rows[] = {
        {"bool true", [](Animator& a) { a.setBool("Run", true); }, "Running"},
        {"trigger", [](Animator& a) { a.setTrigger("Hit"); }, "Punch"},
        {"int greater", [](Animator& a) { a.setInteger("Combo", 4); }, "ComboHigh"},
        {"int greater, at the threshold", [](Animator& a) { a.setInteger("Combo", 3); }, "Idle"},
        {"int less", [](Animator& a) { a.setInteger("Combo", -2); }, "ComboLow"},
        {"int equals", [](Animator& a) { a.setInteger("Combo", 2); }, "ComboTwo"},
        {"float greater", [](Animator& a) { a.setFloat("Speed", 2.6f); }, "Fast"},
        {"float greater, at the threshold", [](Animator& a) { a.setFloat("Speed", 2.5f); }, "Idle"},
        {"float less", [](Animator& a) { a.setFloat("Speed", -1.0f); }, "Backwards"},
        {"wrong type: nothing set", [](Animator& a) { a.setFloat("Combo", 9.0f); }, "Idle"},
    };
    for (const Row& r : rows) {
        Animator* a = fighter();
        // A frame with the defaults first, to show that none of the conditions holds before the
        // row sets its value.
        step();
        ASSERT_EQ(a->currentStateName(), "Idle") << r.what;
        r.set(*a);
        step();
        EXPECT_EQ(a->currentStateName(), r.state) << r.what;
        eng().destroyImmediate(a->object());
    }
    EXPECT_TRUE(logged("setFloat on the int parameter \"Combo\""));
}

// Combo going from 2 to 5 satisfies both the way out of ComboTwo and the way into ComboHigh, yet
// it takes two frames, with Idle in between.
TEST_F(AnimatorTest, SwitchesBackOnBoolFalseAndNotEqual) {
    Animator* a = fighter();
    a->setBool("Run", true);
    step();
    a->setBool("Run", false);
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->setInteger("Combo", 2);
    step(3);
    EXPECT_EQ(a->currentStateName(), "ComboTwo") << "holds while the value stays";
    a->setInteger("Combo", 5);
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    step();
    EXPECT_EQ(a->currentStateName(), "ComboHigh") << "one transition per frame";
    // Each name is a state being left, so Idle appears three times, once before each of the other
    // states, and ComboHigh is missing because it is still current.
    EXPECT_EQ(exited_, (std::vector<std::string>{"Idle", "Running", "Idle", "ComboTwo", "Idle"}));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    Animator* a = fighter();
    a->setTrigger("Hit");
    EXPECT_TRUE(a->getBool("Hit"));
    // The trigger reads as set until this frame, in which the transition to Punch uses it up.
    step();
    EXPECT_EQ(a->currentStateName(), "Punch");
    EXPECT_FALSE(a->getBool("Hit"));
    // One second is twice the punch's length, enough for a second punch to show if the trigger
    // were still set.
    step(8);
    EXPECT_EQ(a->currentStateName(), "Idle") << "no second punch from the same trigger";

    // A trigger no transition takes stays set until one does, or until it is reset.
    a->play("Dead");
    a->setTrigger("Hit");
    step(2);
    EXPECT_TRUE(a->getBool("Hit"));
    // Has to come before play("Idle"): Idle has a transition on Hit, and a trigger still set would
    // start a punch in the next frame.
    a->resetTrigger("Hit");
    a->play("Idle");
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// Follows one punch frame by frame. After 0.125 of 0.5 s the glow and the normalized time are both
// 0.25. Three more frames reach 0.5 s, where the event has fired, but the state is left only in
// the frame after.
TEST_F(AnimatorTest, ExitTimeLeavesAfterOnePassAndSamplesTheClip) {
    Animator* a = fighter();
    a->setTrigger("Hit");
    step();  // enters Punch and plays 0.125 s of its 0.5 s
    EXPECT_EQ(a->currentStateName(), "Punch");
    EXPECT_NEAR(probe_->glow, 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
    step(3);
    EXPECT_EQ(a->currentStateName(), "Punch") << "reached the exit time this frame";
    EXPECT_NEAR(probe_->glow, 1.0f, 1e-5);
    EXPECT_EQ(FighterProbe::hits, std::vector<int>{7}) << "the clip's event fired once";
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(exited_, (std::vector<std::string>{"Idle", "Punch"}));
    // Still a single hit: leaving the state must not fire the event again.
    EXPECT_EQ(FighterProbe::hits, std::vector<int>{7});
}

// The exit point at 0.5 of a pass has already gone by when Go is set at 0.625, so the next chance
// is at 1.5. The loop is seen still spinning at 1.0 and at 1.5, and leaves in the frame after.
TEST_F(AnimatorTest, ExitTimeUnderOnePassWaitsForTheSamePointOfALaterPass) {
    Animator* a = fighter();
    a->play("Spin");  // a 1 s loop leaving at 0.5 of a pass once Go is on
    step(5);           // 0.625 passes: past the exit point with Go off
    a->setBool("Go", true);
    step(3);
    EXPECT_EQ(a->currentStateName(), "Spin");
    // Normalized time counts passes instead of wrapping, so the end of the first pass reads 1.0
    // and not 0.
    EXPECT_NEAR(a->normalizedTime(), 1.0f, 1e-6);
    step(4);  // reaches 1.5
    EXPECT_EQ(a->currentStateName(), "Spin");
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// Run and Dead are both set before the first frame, so the order in which transitions are tried
// decides where the fighter goes.
TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndReenterOnlyWhenAllowed) {
    Animator* a = fighter();
    a->setBool("Run", true);
    a->setBool("Dead", true);
    step();
    EXPECT_EQ(a->currentStateName(), "Dead") << "Any State is tried before the state's own";
    step(4);
    EXPECT_EQ(a->currentStateName(), "Dead");
    // Five frames of 0.125 s make 0.625. Dead stays true throughout, so entering the state again
    // each frame would have kept the time at 0.125.
    EXPECT_FLOAT_EQ(a->stateTime(), 0.625f) << "not re-entered every frame";
    EXPECT_EQ(exited_, std::vector<std::string>{"Idle"});

    // Switched off first, so that the transition to Dead no longer holds when Hurt is triggered.
    a->setBool("Dead", false);
    a->setTrigger("Hurt");
    step();
    a->setTrigger("Hurt");
    step(2);
    EXPECT_EQ(a->currentStateName(), "Hurt");
    // The second trigger restarts the state and two frames follow, giving 0.25. Without re-entry
    // the time would be 0.375.
    EXPECT_FLOAT_EQ(a->stateTime(), 0.25f) << "re-entered by the second trigger";
    // Hurt is listed although it is still the current state, because re-entering a state counts as
    // leaving it.
    EXPECT_EQ(exited_, (std::vector<std::string>{"Idle", "Dead", "Hurt"}));
}

TEST_F(AnimatorTest, ParametersByNameForTheDriverAndTheRegistry) {
    Animator* a = fighter();
    double v = -1;
    // Asked before a frame has run, so the controller must be read on demand. The -1 in v shows
    // that the call really wrote the 0.
    EXPECT_TRUE(a->parameterValue("Combo", v));
    EXPECT_EQ(v, 0.0) << "defaults before the first frame";
    EXPECT_FALSE(a->parameterValue("Nope", v));
    EXPECT_EQ(a->currentStateName(), "Idle");

    const TypeInfo* type = typeOf(a);
    ASSERT_NE(type, nullptr);
    // Each method must be found under both spellings, with a small and a capital first letter.
    for (const char* name : {"setBool", "SetBool", "setTrigger", "SetTrigger", "resetTrigger", "ResetTrigger",
                             "setInteger", "SetInteger", "setFloat", "SetFloat", "play", "Play"})
        EXPECT_NE(type->method(name), nullptr) << name;
    std::string error;
    // 3.5 has an exact float value, so it comes back from the float parameter unchanged as a
    // double.
    const Value args[] = {Value("Speed"), Value(3.5)};
    ASSERT_TRUE(type->method("SetFloat")->invoke(static_cast<Component*>(a), std::span<const Value>(args), nullptr, error)) << error;
    EXPECT_TRUE(a->parameterValue("Speed", v));
    EXPECT_DOUBLE_EQ(v, 3.5);
    Value trigger("Hit");
    // The message carries one value, which becomes the trigger's name.
    EXPECT_TRUE(eng().sendMessage(a->object(), "setTrigger", &trigger));
    EXPECT_TRUE(a->getBool("Hit"));

    a->setBool("Nope", true);
    a->setBool("Nope", true);
    EXPECT_EQ(a->getInteger("Nope"), 0);
    size_t lines = 0;
    // Adds 1 for each matching line. The setter ran twice with the unknown name, so a total of 1
    // shows the second report was held back.
    for (const std::string& l : log::lines()) lines += l.find("\"Nope\" does not exist (setBool)") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "an unknown name is reported once";
}

// Covers what a pause does to an animator: disabling loses state and parameters unless
// keepStateOnDisable is set, and a time scale of 0 freezes it unless it runs on unscaled time.
TEST_F(AnimatorTest, DisablingStartsOverUnlessKeptAndTimeScaleZeroHolds) {
    Animator* a = fighter();
    a->setBool("Run", true);
    step();
    ASSERT_EQ(a->currentStateName(), "Running");
    a->setEnabled(false);
    // Off and on with no frame between is already enough to start over.
    a->setEnabled(true);
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    // Starts at 1 so that the 0 expected below has to come from the call.
    double v = 1;
    a->parameterValue("Run", v);
    EXPECT_EQ(v, 0.0) << "parameters back to their defaults";

    a->keepStateOnDisable = true;
    a->setBool("Run", true);
    step();
    a->setEnabled(false);
    step();
    a->setEnabled(true);
    // Read before the next frame, so the state was kept and not entered again through Run.
    EXPECT_EQ(a->currentStateName(), "Running");

    eng().setTimeScale(0);
    const float before = a->stateTime();
    step(3);
    EXPECT_FLOAT_EQ(a->stateTime(), before);
    a->unscaledTime = true;
    step(2);
    // Two frames of 0.125 s add 0.25, although the time scale is still 0.
    EXPECT_FLOAT_EQ(a->stateTime(), before + 0.25f) << "real time goes on at time scale 0";
}

// Each text has one mistake, and the error must contain its path. Indexes count from 0, so the
// second state called A is reported at /states/1/name.
TEST_F(AnimatorTest, RefusedControllersNameTheLocation) {
    struct Row {
        const char* text;
        const char* where;
    };
    const Row rows[] = {
        {R"({"states": []})", "/states"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "/transitions/0/to"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "/transitions/0: a transition needs"},
        {R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "P", "mode": "greater", "value": 1}]}]})",
         "/transitions/0/conditions/0/mode"},
        {R"({"parameters": [{"name": "P", "type": "int"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "P", "mode": "equals"}]}]})",
         "/transitions/0/conditions/0/value"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Q"}]}]})",
         "/transitions/0/conditions/0/parameter"},
        {R"({"parameters": [{"name": "P", "type": "string"}], "states": [{"name": "A"}]})", "/parameters/0/type"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})", "/parameters/0/default"},
    };
    // Parsing must give no controller at all, not a partly filled one, along with the error text.
    for (const Row& r : rows) {
        std::string error;
        EXPECT_EQ(AnimatorController::parse(r.text, "bad.json", error), nullptr) << r.text;
        EXPECT_NE(error.find(r.where), std::string::npos) << error;
    }
    EXPECT_EQ(AnimatorController::load("missing"), nullptr);
    EXPECT_TRUE(logged("No animator controller named \"missing\""));
    // Defined from text with no file behind it, then found by load under its name like a
    // controller from the content folder.
    ASSERT_TRUE(AnimatorController::define("tiny", R"({"states": [{"name": "Only"}]})"));
    ASSERT_NE(AnimatorController::load("tiny"), nullptr);
    EXPECT_EQ(AnimatorController::load("tiny")->states[0].name, "Only");
}

}  // namespace
