// The frame: the order of hooks, routines, timed calls, platform systems and deferred destruction,
// and what a paused application still runs.
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vptest::EngineTest;
using vptest::note;
using vptest::Trace;
using vptest::trace;

// A probe that also keeps one routine of every kind going and takes a timed call.
class OrderStage : public vptest::Probe {
public:
    // SetUp passes this method's name to invoke() as text, so the text there, the method and its
    // registration below have to stay in step.
    void timed() { note("timed call"); }
    // The note comes after the wait, so starting the routine writes nothing and each line in the
    // trace stands for one resumption. The endless loop keeps it waiting from frame to frame.
    vp::Routine everyFrame() {
        for (;;) {
            co_await vp::nextFrame();
            note("routine: next frame");
        }
    }
    // Resumes once per physics step and not once per frame, so a frame of three steps gives three
    // lines.
    vp::Routine afterEveryStep() {
        for (;;) {
            co_await vp::physicsStep();
            note("routine: physics step");
        }
    }
    vp::Routine gameSeconds() {
        // Shorter than the 0.02 s frame of the order test, so the wait is over within that one
        // frame. The real-time wait and the timed call use 0.01 for the same reason.
        co_await vp::waitSeconds(0.01);
        note("routine: game seconds");
    }
    vp::Routine realSeconds() {
        co_await vp::waitRealSeconds(0.01);
        note("routine: real seconds");
    }
    vp::Routine until() {
        // The condition holds from the start, yet the routine still resumes in the routine part of
        // the frame, after the updates.
        co_await vp::waitUntil([] { return true; });
        note("routine: until");
    }
};
VP_REGISTER(OrderStage) { type.base<vp::Behaviour>().VP_METHOD(timed); }

// Gives the text for both a system's name and its trace line. A phase without a case here comes
// out as "?", and two such phases would share one system name, so a new phase needs a line of its
// own.
const char* phaseName(vp::Phase p) {
    switch (p) {
        case vp::Phase::Input: return "Input";
        case vp::Phase::PhysicsStep: return "PhysicsStep";
        case vp::Phase::Animation: return "Animation";
        case vp::Phase::Render: return "Render";
        case vp::Phase::EndOfFrame: return "EndOfFrame";
        case vp::Phase::Services: return "Services";
        default: return "?";
    }
}

class EngineFrameOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Puts one system on each phase below Count, so the trace shows where the phase falls
        // among the hooks and routines. The phase is captured by value because the loop variable
        // is gone when the system runs.
        for (int p = 0; p < static_cast<int>(vp::Phase::Count); ++p) {
            auto phase = static_cast<vp::Phase>(p);
            eng().addSystem(phase, std::string("frame-order-test:") + phaseName(phase),
                            [phase] { note(std::string("system: ") + phaseName(phase)); });
        }
        // The stage is created before the victim, so its update runs first and can destroy V
        // before V's own update is due.
        stage = eng().createObject("S")->addComponent<OrderStage>();
        victim = vptest::probeOn(eng().createObject("V"));
        // Good for a single frame: a second update would go through the victim pointer after V is
        // gone. A test that runs more frames has to clear this first.
        stage->whenUpdate = [this](vptest::Probe&) { eng().destroy(victim->object()); };
        stage->startRoutine(stage->everyFrame());
        stage->startRoutine(stage->afterEveryStep());
        stage->startRoutine(stage->gameSeconds());
        stage->startRoutine(stage->realSeconds());
        stage->startRoutine(stage->until());
        stage->invoke("timed", 0.01);
        // Drops what creation wrote, so the trace opens with the first frame.
        trace().clear();
    }
    void TearDown() override {
        for (int p = 0; p < static_cast<int>(vp::Phase::Count); ++p)
            eng().removeSystem(std::string("frame-order-test:") + phaseName(static_cast<vp::Phase>(p)));
        EngineTest::TearDown();
    }
    OrderStage* stage = nullptr;
    vptest::Probe* victim = nullptr;
};

TEST_F(EngineFrameOrderTest, OneFrameRunsItsPhasesInOrder) {
    eng().frame(0.02);  // exactly one physics step
    const Trace expected = {
        "S.start", "V.start",                                           // 1. first-frame hooks
        "S.fixed", "V.fixed", "system: PhysicsStep", "routine: physics step",  // 2. one physics step
        "system: Input",                                                // 3.
        "S.update",  // 4. destroys V: its own update and late update are skipped
        "routine: next frame", "routine: game seconds", "routine: real seconds", "routine: until",  // 5.
        "timed call",
        "system: Animation",                                            // 6.
        "S.late", "system: Render",                                     // 7.
        "V.disable", "V.destroy", "system: EndOfFrame",                 // 8.
        "system: Services",
    };
    EXPECT_EQ(trace(), expected);
}

TEST_F(EngineFrameOrderTest, EachPhysicsStepRunsHooksSimulationAndRoutinesInTurn) {
    stage->whenUpdate = nullptr;
    // A step is 0.02 s, so 0.06 s holds three. All of them run before the single Input phase,
    // which is why the loop below stops there.
    eng().frame(0.06);  // three steps
    Trace steps;
    for (const std::string& line : trace()) {
        if (line == "system: Input") break;
        // Leaves out the start lines and V's copy of the fixed hook, so that one step reads as
        // three lines: hook, simulation, routine.
        if (line != "S.start" && line != "V.start" && line != "V.fixed") steps.push_back(line);
    }
    const Trace expected = {
        "S.fixed", "system: PhysicsStep", "routine: physics step",
        "S.fixed", "system: PhysicsStep", "routine: physics step",
        "S.fixed", "system: PhysicsStep", "routine: physics step",
    };
    EXPECT_EQ(steps, expected);
}

TEST_F(EngineFrameOrderTest, APausedApplicationRunsOnlyItsServices) {
    stage->whenUpdate = nullptr;
    eng().frame(0.02);
    // Taken after a normal frame, so the comparison below is with a clock that has already moved.
    const double gameTime = eng().time().time;
    const auto frameCount = eng().time().frameCount;
    trace().clear();

    eng().setApplicationPaused(true);
    eng().frame(0.5);
    eng().frame(0.5);
    // The pause hooks run once, although two frames pass while paused; the services run in both.
    EXPECT_EQ(trace(), (Trace{"S.pause", "V.pause", "system: Services", "system: Services"}));
    EXPECT_EQ(eng().time().time, gameTime);
    EXPECT_EQ(eng().time().frameCount, frameCount);
    // Real time goes on during the pause: 0.02 + 0.5 + 0.5 = 1.02. The game clock is compared
    // exactly because it must not move, while this sum of fractions needs a tolerance.
    EXPECT_NEAR(eng().time().realtimeSinceStartup, 1.02, 1e-9);

    trace().clear();
    eng().setApplicationPaused(false);
    eng().frame(0.02);
    // The resume hook comes before the other lines of the first frame after the pause.
    EXPECT_EQ(trace().front(), "S.resume");
    EXPECT_NE(vptest::indexOf("S.update"), -1);
}

}  // namespace
