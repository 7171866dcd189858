// Routines: what each wait waits for, starting, stopping (from outside and from inside) and
// belonging to the behaviour that started them.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace {

using vp::RoutineHandle;
using vp::SceneObject;
using vptest::EngineTest;
using vptest::note;
using vptest::Probe;
using vptest::Trace;
using vptest::trace;

// Runs coroutines on behaviours and pins down the frame in which they go on or stop. Runner
// supplies the routine bodies, which record progress in its counters and in the shared trace; the
// tests start them, step frames by hand and compare. Starting runs a routine at once up to its
// first wait, so the first beat is counted before any frame passes. Stopping takes effect at the
// next wait: a step already under way is finished.
class Runner : public Probe {
public:
    int64_t resumedAt = -1;  // frame count when the wait ended
    int beats = 0;
    // Assigned after startRoutine returns, so it can be used from the second step on but not in
    // the first.
    RoutineHandle self;
    std::function<void(Runner&)> midStep;

    // Waits once, then notes the frame.
    vp::Routine waitOnce(vp::WaitAwaiter wait) {
        // The awaiter is a parameter taken by value, so it lives in the coroutine's own frame for
        // as long as the wait lasts.
        co_await std::move(wait);
        resumedAt = vp::engine().time().frameCount;
    }
    // Counts a beat every frame, noting "<who>.<tag> <n>".
    vp::Routine beat(std::string tag) {
        // Never ends by itself. The counter belongs to the Runner, so several beats started on one
        // Runner count up together.
        for (;;) {
            ++beats;
            note(who() + "." + tag + " " + std::to_string(beats));
            co_await vp::nextFrame();
        }
    }
    // Runs `midStep` in its second step, then notes that the step went on.
    vp::Routine stopsInside() {
        note("first step");
        co_await vp::nextFrame();
        // This may stop the routine or destroy its object, so the lines after it use no members of
        // Runner.
        if (midStep) midStep(*this);
        note("rest of the step");
        co_await vp::nextFrame();
        note("never");
    }
    // The first wait is reached while starting, so nFrames(3) ends in the third frame after that.
    vp::Routine nFrames(int n) {
        for (int i = 0; i < n; ++i) co_await vp::nextFrame();
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner* makeRunner(const char* name = "R", SceneObject* parent = nullptr) {
        return eng().createObject(name, parent)->addComponent<Runner>();
    }
};

struct WaitCase {
    const char* what;
    // Gets the flag by reference, so that the conditions of "until" and "while" see it change
    // later.
    std::function<vp::WaitAwaiter(bool& flag)> wait;
    float scale;
    double dt;
    int64_t resumesInFrame;  // -1: not within 10 frames
};

// With frames of 0.02, 0.05 seconds are passed in frame 3 (0.02, 0.04, 0.06). At half speed a
// frame adds 0.01 of game time, so 0.045 is passed in frame 5; lying between 0.04 and 0.05, it
// leaves room for rounding. Real seconds ignore the scale and end in frame 3 even at 0. Physics
// steps follow game time: none comes at scale 0, and frames of 0.01 need two.
const WaitCase kWaits[] = {
    {"next frame", [](bool&) { return vp::nextFrame(); }, 1, 0.02, 1},
    {"physics step", [](bool&) { return vp::physicsStep(); }, 1, 0.01, 2},
    {"physics step, time scale 0", [](bool&) { return vp::physicsStep(); }, 0, 0.02, -1},
    {"game seconds", [](bool&) { return vp::waitSeconds(0.05); }, 1, 0.02, 3},
    {"game seconds, half speed", [](bool&) { return vp::waitSeconds(0.045); }, 0.5f, 0.02, 5},
    {"game seconds, time scale 0", [](bool&) { return vp::waitSeconds(0.05); }, 0, 0.02, -1},
    {"real seconds", [](bool&) { return vp::waitRealSeconds(0.05); }, 1, 0.02, 3},
    {"real seconds, half speed", [](bool&) { return vp::waitRealSeconds(0.05); }, 0.5f, 0.02, 3},
    {"real seconds, time scale 0", [](bool&) { return vp::waitRealSeconds(0.05); }, 0, 0.02, 3},
    {"until", [](bool& flag) { return vp::waitUntil([&flag] { return flag; }); }, 1, 0.02, 4},
    {"while", [](bool& flag) { return vp::waitWhile([&flag] { return !flag; }); }, 1, 0.02, 4},
};

TEST_F(RoutineTest, EachWaitEndsWhenItsConditionIsMet) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.what);
        // The expected frames are absolute frame counts, so the count has to start afresh for each
        // case.
        quietReset();
        eng().setTimeScale(c.scale);
        Runner* r = makeRunner();
        // Captured by reference in the two conditions, so it must outlive the frames run below.
        bool flag = false;
        r->startRoutine(r->waitOnce(c.wait(flag)));
        for (int frame = 1; frame <= 10 && r->resumedAt < 0; ++frame) {
            if (frame == 4) flag = true;  // set before the fourth frame
            eng().frame(c.dt);
        }
        EXPECT_EQ(r->resumedAt, c.resumesInFrame);
    }
}

TEST_F(RoutineTest, WaitingForAnotherRoutineEndsWhenItEndsOrIsStopped) {
    Runner* r = makeRunner();
    Runner* waiter = makeRunner("W");
    // Goes on in frames 1 and 2 and ends in frame 3. The waiter is expected to resume in that same
    // frame, not one later.
    RoutineHandle three = r->startRoutine(r->nFrames(3));
    waiter->startRoutine(waiter->waitOnce(vp::waitFor(three)));
    frames(2);
    EXPECT_EQ(waiter->resumedAt, -1);
    frames(1);
    EXPECT_EQ(waiter->resumedAt, 3);

    RoutineHandle forever = r->startRoutine(r->nFrames(1000));
    waiter->startRoutine(waiter->waitOnce(vp::waitFor(forever)));
    r->stopRoutine(forever);
    EXPECT_EQ(waiter->resumedAt, eng().time().frameCount);
}

// The hook of the first frame in which a routine started there waits for the next frame.
struct StartedInCase {
    const char* hook;
    // A pointer to member, so that one test body can put its action into whichever hook the case
    // names.
    Probe::Action Probe::*slot;
};

const StartedInCase kStartedIn[] = {
    {"start", &Probe::whenStarted},
    {"fixed", &Probe::whenFixed},
    {"update", &Probe::whenUpdate},
    {"late", &Probe::whenLate},
};

TEST_F(RoutineTest, StartingRunsAtOnceToTheFirstWaitAndTheNextFrameIsTheNextOne) {
    for (const StartedInCase& c : kStartedIn) {
        SCOPED_TRACE(c.hook);
        quietReset();
        Runner* r = makeRunner();
        bool started = false;
        r->*c.slot = [&](Probe& p) {
            // The hook may be called again in the second frame; without this a second routine
            // would start and spoil the count.
            if (started) return;
            started = true;
            // The hook hands over a Probe, but it was set on a Runner, so the cast down is valid.
            auto& runner = static_cast<Runner&>(p);
            runner.startRoutine(runner.beat("beat"));
            EXPECT_EQ(runner.beats, 1);
        };
        eng().frame(0.02);
        // Still 1: even when started early in the frame, the routine must not be resumed later in
        // that same frame.
        EXPECT_EQ(r->beats, 1);
        eng().frame(0.02);
        EXPECT_EQ(r->beats, 2);
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    SceneObject* off = eng().createObject("Off", nullptr, false);
    Runner* r = off->addComponent<Runner>();
    RoutineHandle h = r->startRoutine(r->beat("beat"));
    EXPECT_FALSE(h);
    EXPECT_TRUE(logged("inactive"));
    // Not even the first step ran, and activating the object afterwards does not start the routine
    // belatedly.
    EXPECT_EQ(r->beats, 0);
    off->setActive(true);
    frames(3);
    EXPECT_EQ(r->beats, 0);
}

TEST_F(RoutineTest, StopsByHandleByNameOrAll) {
    Runner* r = makeRunner();
    Runner* other = makeRunner("O");
    // Two routines share a name on purpose: stopping by name has to end both.
    RoutineHandle blink1 = r->startRoutine(r->beat("blink"), "blink");
    RoutineHandle blink2 = r->startRoutine(r->beat("blink"), "blink");
    RoutineHandle pulse = r->startRoutine(r->beat("pulse"), "pulse");
    RoutineHandle plain = r->startRoutine(r->beat("plain"));
    RoutineHandle otherBlink = other->startRoutine(other->beat("blink"), "blink");

    r->stopRoutine("blink");
    EXPECT_FALSE(r->routineRunning(blink1));
    EXPECT_FALSE(r->routineRunning(blink2));
    EXPECT_TRUE(r->routineRunning(pulse));
    EXPECT_TRUE(other->routineRunning(otherBlink));  // the name is the behaviour's own

    r->stopRoutine(pulse);
    EXPECT_FALSE(r->routineRunning(pulse));
    EXPECT_TRUE(r->routineRunning(plain));
    r->stopAllRoutines();
    EXPECT_FALSE(r->routineRunning(plain));
    EXPECT_TRUE(other->routineRunning(otherBlink));

    trace().clear();
    frames(1);
    // Beat lines such as "R.plain 5" contain a space, so a line for R with a space would mean that
    // a stopped routine went on.
    for (const std::string& line : vptest::linesOf("R")) EXPECT_EQ(line.find(' '), std::string::npos) << line;
    // O beat once when started, so its first frame afterwards gives 2.
    EXPECT_NE(vptest::indexOf("O.blink 2"), -1);
}

TEST_F(RoutineTest, StoppedFromInsideItsOwnStepItFinishesThatStep) {
    struct Case {
        const char* what;
        std::function<void(Runner&)> stop;
    };
    const Case cases[] = {
        {"by handle", [](Runner& r) { r.stopRoutine(r.self); }},
        {"by name", [](Runner& r) { r.stopRoutine("inside"); }},
        {"all", [](Runner& r) { r.stopAllRoutines(); }},
        {"object deactivated", [](Runner& r) { r.object()->setActive(false); }},
        {"object destroyed", [](Runner& r) { vp::engine().destroy(r.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        Runner* r = makeRunner();
        r->midStep = c.stop;
        trace().clear();
        r->self = r->startRoutine(r->stopsInside(), "inside");
        frames(3);
        // Keeps only the notes written by stopsInside, so other lines in the trace do not disturb
        // the comparison.
        Trace steps;
        for (const std::string& l : trace())
            if (l.find("step") != std::string::npos || l == "never") steps.push_back(l);
        EXPECT_EQ(steps, (Trace{"first step", "rest of the step"}));
    }
}

// Not a member: the behaviour is gone before the step ends.
vp::Routine destroyOwnObjectAtOnce(vp::Behaviour* owner) {
    co_await vp::nextFrame();
    // From here on owner points to nothing and must not be used. The coroutine itself has to
    // survive until it next waits.
    vp::engine().destroyImmediate(owner->object());
    note("rest of the step");
    co_await vp::nextFrame();
    note("never");
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectAtOnceFinishesItsStep) {
    Runner* r = makeRunner();
    // The routine is a free function, yet it belongs to r because r started it, so it is not
    // resumed once r is gone.
    r->startRoutine(destroyOwnObjectAtOnce(r));
    frames(3);
    EXPECT_NE(vptest::indexOf("rest of the step"), -1);
    EXPECT_EQ(vptest::indexOf("never"), -1);
    EXPECT_EQ(eng().find("R"), nullptr);
}

TEST_F(RoutineTest, BelongsToTheBehaviourThatStartedIt) {
    struct Case {
        const char* what;
        std::function<void(Runner*)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"behaviour disabled", [](Runner* r) { r->setEnabled(false); }, true},
        {"another behaviour stops all of its own", [](Runner* r) {
             // The new Runner sits on the same object but has started nothing, so r's routine must
             // go on.
             r->object()->addComponent<Runner>()->stopAllRoutines();
         }, true},
        {"object deactivated", [](Runner* r) { r->object()->setActive(false); }, false},
        {"parent deactivated", [](Runner* r) { vp::engine().parentOf(r->object())->setActive(false); }, false},
        {"behaviour destroyed", [](Runner* r) { vp::engine().destroy(r); }, false},
        {"object destroyed", [](Runner* r) { vp::engine().destroy(r->object()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        // Earlier cases write the same "R.beat" lines, which would otherwise be counted below.
        trace().clear();
        Runner* r = makeRunner("R", eng().createObject("Parent"));
        RoutineHandle h = r->startRoutine(r->beat("beat"));
        frames(1);
        c.act(r);
        EXPECT_EQ(r->routineRunning(h), c.keepsRunning);
        // Saved before the next frame, because in the destroy cases r must not be read after it.
        const int beats = r->beats;
        frames(1);
        if (c.keepsRunning) {
            EXPECT_EQ(r->beats, beats + 1);
        } else {
            // Looks in the trace instead of at r, which may be gone. With one beat at the start
            // and one in the first frame, the line that must be absent is "R.beat 3".
            EXPECT_EQ(std::count(trace().begin(), trace().end(), "R.beat " + std::to_string(beats + 1)), 0);
        }
    }
}

}  // namespace
