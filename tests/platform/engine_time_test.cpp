// Time: game time against real time, the frame-time cap, fixed physics steps and what time
// scale 0 freezes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine_test_support.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vptest::EngineTest;

class EngineTimeTest : public EngineTest {};

// Counts physics steps and remembers what time looked like inside them.
class StepCounter : public vp::Behaviour {
public:
    int steps = 0;
    bool everyStepFixed = true;
    void fixedUpdate() override {
        ++steps;
        const vp::Time& t = vp::engine().time();
        // Once false it stays false, so a single bad step among many is still seen after the
        // frames. Inside a step deltaTime must read exactly 0.02, not the frame's own game time.
        everyStepFixed = everyStepFixed && t.inFixedStep && t.deltaTime == 0.02;
    }
};

// Real seconds per frame, time scale, number of frames, and the physics steps expected over all of
// them together.
struct StepCase {
    double dt;
    float scale;
    int frames;
    int steps;
};

// Game seconds per frame are min(dt, 1/3) x scale; a step runs for every whole 0.02 of them.
const StepCase kSteps[] = {
    {0.02, 1, 10, 10},     {1.0 / 60, 1, 60, 50}, {0.05, 1, 4, 10}, {0.01, 1, 10, 5},
    {0.1, 0.5f, 10, 25},   {0.1, 2, 5, 50},       {0.1, 0, 10, 0},  {1.0, 1, 1, 16},
    {1.0, 1, 3, 50},       {0.5, 2, 1, 33},       {0.01, 0.25f, 8, 1},
};

// Leftover time carries over between frames. One frame of 1.0 s is capped to 1/3 s and gives 16
// steps (0.32 s); three such frames add up to 1 s and give 50, not 48.
TEST_F(EngineTimeTest, PhysicsStepsAreFixedAndFollowGameTime) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " x" << c.scale << " for " << c.frames << " frames");
        quietReset();
        // Must follow quietReset, which puts the scale back to 1.
        eng().setTimeScale(c.scale);
        StepCounter* counter = eng().createObject("Counter")->addComponent<StepCounter>();
        frames(c.frames, c.dt);
        EXPECT_EQ(counter->steps, c.steps);
        EXPECT_TRUE(counter->everyStepFixed);
        const vp::Time& t = eng().time();
        // The cap comes before the scale: 0.5 s at scale 2 gives 1/3 x 2 = 0.667 s, hence 33
        // steps, not the 50 that a full second would give.
        const double gameDt = std::min(c.dt, 1.0 / 3.0) * c.scale;
        EXPECT_NEAR(t.deltaTime, gameDt, 1e-9);
        EXPECT_NEAR(t.time, gameDt * c.frames, 1e-9);
        // Real time is neither capped nor scaled, so a 1.0 s frame reads as 1.0 here while
        // deltaTime reads 1/3.
        EXPECT_NEAR(t.unscaledDeltaTime, c.dt, 1e-12);
        EXPECT_NEAR(t.unscaledTime, c.dt * c.frames, 1e-9);
        EXPECT_NEAR(t.realtimeSinceStartup, c.dt * c.frames, 1e-9);
        // Fixed time moves in whole steps and so trails game time by the leftover, as with 0.32
        // against 0.333 after one 1.0 s frame.
        EXPECT_NEAR(t.fixedTime, 0.02 * c.steps, 1e-9);
        EXPECT_EQ(t.frameCount, c.frames);
        EXPECT_FALSE(t.inFixedStep);
    }
}

TEST_F(EngineTimeTest, RefusesATimeScaleBelowZeroOrNotFinite) {
    eng().setTimeScale(0.5f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        vp::log::clearRecord();
        eng().setTimeScale(bad);
        EXPECT_TRUE(logged("Time scale"));
        // A refused value leaves the earlier scale in force; it is neither clamped nor reset to 1.
        EXPECT_EQ(eng().time().timeScale, 0.5f);
    }
    eng().frame(std::numeric_limits<double>::quiet_NaN());  // a broken frame time counts as 0
    eng().frame(-1);
    EXPECT_EQ(eng().time().time, 0);
    EXPECT_EQ(eng().time().realtimeSinceStartup, 0);
}

// Waits in game time, in real time, and a timed call, all 0.1 s away.
class TimeWatcher : public vp::Behaviour {
public:
    int gameWaits = 0, realWaits = 0, timedCalls = 0;
    void ring() { ++timedCalls; }
    vp::Routine gameWait() {
        co_await vp::waitSeconds(0.1);
        ++gameWaits;
    }
    vp::Routine realWait() {
        co_await vp::waitRealSeconds(0.1);
        ++realWaits;
    }
};
// The timed call looks up "ring" by name, so it must be registered; the two routines are started
// directly and need no entry.
VP_REGISTER(TimeWatcher) { type.base<vp::Behaviour>().VP_METHOD(ring); }

TEST_F(EngineTimeTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    // The destructor returns the wall clock to system time however the test is left.
    struct SystemClockAfterwards {
        ~SystemClockAfterwards() { vp::wallClock().useSystemClock(); }
    } restore;
    vp::wallClock().setUtcSeconds(1773568800.0);
    eng().setTimeScale(0);
    auto* w = eng().createObject("Watcher")->addComponent<TimeWatcher>();
    w->startRoutine(w->gameWait());
    w->startRoutine(w->realWait());
    w->invoke("ring", 0.1);
    frames(10, 0.02);
    EXPECT_EQ(eng().time().time, 0);
    EXPECT_NEAR(eng().time().realtimeSinceStartup, 0.2, 1e-9);
    // The tolerance is wider than for the engine's times because a double of this size resolves
    // only about 2e-7 s.
    EXPECT_NEAR(vp::wallClock().utcSeconds(), 1773568800.2, 1e-3);  // the wall clock moves with real time
    EXPECT_EQ(w->realWaits, 1);
    EXPECT_EQ(w->gameWaits, 0);
    EXPECT_EQ(w->timedCalls, 0);

    eng().setTimeScale(1);
    // Four frames bring game time to 0.08 s, short of the 0.1 s wait, which shows that the frozen
    // frames counted for nothing. Two more reach 0.12 s, clear of any rounding at exactly 0.1.
    frames(4, 0.02);
    EXPECT_EQ(w->gameWaits, 0);
    EXPECT_EQ(w->timedCalls, 0);
    frames(2, 0.02);
    EXPECT_EQ(w->gameWaits, 1);
    EXPECT_EQ(w->timedCalls, 1);
}

}  // namespace
