// Timed calls: named methods called once after a delay or repeatedly, several per name, cancelled
// by name or all at once, and what ends them.
#include "platform/engine/log.h"
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vp::SceneObject;
using vptest::EngineTest;
using vptest::note;
using vptest::Trace;
using vptest::trace;

// Remembers the game time of every call; "chain" starts a tick with no delay, "stopSelf" cancels
// its own repeating calls the second time round, "again" asks for itself once more.
class Ticker : public vptest::Probe {
public:
    std::vector<double> ticks;
    int tocks = 0, stops = 0, agains = 0;
    void tick() {
        ticks.push_back(vp::engine().time().time);
        note("tick");
    }
    void tock() {
        ++tocks;
        note("tock");
    }
    void chain() {
        note("chain");
        invoke("tick", 0);
    }
    void stopSelf() {
        if (++stops == 2) cancelInvoke("stopSelf");
    }
    void again() {
        if (++agains == 1) invoke("again", 0.05);
    }
    void takesArgument(int n) { (void)n; }
    int loops = 0;
    void forever() {
        ++loops;
        invoke("forever", 0);
    }
};
VP_REGISTER(Ticker) {
    type.base<vp::Behaviour>()
        .VP_METHOD(tick)
        .VP_METHOD(tock)
        .VP_METHOD(chain)
        .VP_METHOD(stopSelf)
        .VP_METHOD(again)
        .VP_METHOD(forever)
        .VP_METHOD(takesArgument);
}

class TimedCallTest : public EngineTest {
protected:
    Ticker* makeTicker(const char* name = "T") { return eng().createObject(name)->addComponent<Ticker>(); }
};

struct ScheduleCase {
    const char* what;
    double delay, period;  // period < 0: once
    double dt;
    int frames;
    std::vector<double> expected;
};

// Frame times and delays are exact in binary, so the expected times are exact too.
const ScheduleCase kSchedules[] = {
    {"once after a delay", 0.1, -1, 0.0625, 8, {0.125}},
    {"once with no delay", 0, -1, 0.0625, 3, {0.0625}},
    {"repeating", 0.1, 0.25, 0.0625, 16, {0.125, 0.375, 0.625, 0.875}},
    {"repeating with no delay", 0, 0.125, 0.0625, 5, {0.0625, 0.125, 0.25}},
    {"repeating faster than the frames", 0.0625, 0.0625, 0.25, 1, {0.25, 0.25, 0.25, 0.25}},
};

TEST_F(TimedCallTest, RunsOnceAfterItsDelayOrRepeatsEveryPeriod) {
    for (const ScheduleCase& c : kSchedules) {
        SCOPED_TRACE(c.what);
        quietReset();
        Ticker* t = makeTicker();
        if (c.period < 0) t->invoke("tick", c.delay);
        else t->invokeRepeating("tick", c.delay, c.period);
        frames(c.frames, c.dt);
        EXPECT_EQ(t->ticks, c.expected);
        EXPECT_EQ(t->invokeCount("tick"), c.period < 0 ? 0 : 1);
    }
}

TEST_F(TimedCallTest, SeveralPendingPerNameAndCancellingByNameEndsThemAll) {
    Ticker* t = makeTicker();
    Ticker* other = makeTicker("Other");
    t->invoke("tick", 0.1);
    t->invoke("tick", 0.2);
    t->invokeRepeating("tick", 0.3, 1);
    t->invoke("tock", 0.1);
    other->invoke("tick", 0.1);
    EXPECT_EQ(t->invokeCount("tick"), 3);
    EXPECT_EQ(t->invokeCount("tock"), 1);
    EXPECT_TRUE(t->isInvoking());
    EXPECT_FALSE(t->isInvoking("chain"));

    t->cancelInvoke("tick");
    EXPECT_EQ(t->invokeCount("tick"), 0);
    EXPECT_EQ(t->invokeCount("tock"), 1);
    frames(10, 0.05);
    EXPECT_TRUE(t->ticks.empty());
    EXPECT_EQ(t->tocks, 1);
    EXPECT_EQ(other->ticks.size(), 1u);  // another behaviour's calls of the name stay

    t->invoke("tick", 0.1);
    t->invokeRepeating("tock", 0.1, 0.1);
    t->cancelInvoke();
    EXPECT_FALSE(t->isInvoking());
    frames(10, 0.05);
    EXPECT_TRUE(t->ticks.empty());
    EXPECT_EQ(t->tocks, 1);
}

TEST_F(TimedCallTest, ACallWithNoDelayStartedBeforeOrDuringThePhaseRunsInIt) {
    Ticker* t = makeTicker();
    frames(1);
    t->whenUpdate = [](vptest::Probe& p) { static_cast<Ticker&>(p).invoke("chain", 0); };
    trace().clear();
    eng().frame(0.02);
    // Asked for in update, it runs in the same frame; the tick it starts runs in the same phase.
    EXPECT_EQ(trace(), (Trace{"T.fixed", "T.update", "chain", "tick", "T.late"}));
}

TEST_F(TimedCallTest, ACallThatKeepsAskingForItselfWithNoDelayCannotHoldTheFrame) {
    Ticker* t = makeTicker();
    t->invoke("forever", 0);
    eng().frame(0.02);
    int first = t->loops;
    EXPECT_GT(first, 1);
    EXPECT_LE(first, 10001);
    eng().frame(0.02);
    EXPECT_GT(t->loops, first) << "the chain goes on in the next frame";
    EXPECT_TRUE(vp::log::contains("keeps scheduling calls with no delay"));
}

TEST_F(TimedCallTest, ACallCanCancelItselfOrAskForItselfAgain) {
    Ticker* t = makeTicker();
    t->invokeRepeating("stopSelf", 0.1, 0.1);
    t->invoke("again", 0.1);
    frames(20, 0.05);
    EXPECT_EQ(t->stops, 2);
    EXPECT_EQ(t->agains, 2);
    EXPECT_FALSE(t->isInvoking());
}

TEST_F(TimedCallTest, SurvivesDisablingAndDeactivationButNotDestruction) {
    struct Case {
        const char* what;
        std::function<void(Ticker*)> act;
        bool runs;
    };
    const Case cases[] = {
        {"behaviour disabled", [](Ticker* t) { t->setEnabled(false); }, true},
        {"object deactivated", [](Ticker* t) { t->object()->setActive(false); }, true},
        {"parent deactivated", [](Ticker* t) { vp::engine().parentOf(t->object())->setActive(false); }, true},
        {"object destroyed", [](Ticker* t) { vp::engine().destroy(t->object()); }, false},
        {"parent destroyed", [](Ticker* t) { vp::engine().destroy(vp::engine().parentOf(t->object())); }, false},
        {"behaviour destroyed", [](Ticker* t) { vp::engine().destroy(t); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        SceneObject* parent = eng().createObject("Parent");
        Ticker* t = eng().createObject("T", parent)->addComponent<Ticker>();
        t->invoke("tock", 0);
        t->invokeRepeating("tock", 0.0625, 0.0625);
        c.act(t);
        if (c.runs) {
            EXPECT_EQ(t->invokeCount("tock"), 2);
            frames(3, 0.0625);
            EXPECT_EQ(t->tocks, 4);
        } else {
            // A destroyed behaviour reads as missing at once: its calls are over, even those due
            // before the end of the frame.
            EXPECT_FALSE(t->isInvoking());
            frames(3, 0.0625);
            EXPECT_EQ(std::count(trace().begin(), trace().end(), "tock"), 0);
        }
    }
}

TEST_F(TimedCallTest, RefusesMethodsItCannotCall) {
    struct Case {
        const char* method;
        const char* error;
    };
    const Case cases[] = {
        {"nope", "couldn't be called"},
        {"takesArgument", "takes arguments"},
    };
    Ticker* t = makeTicker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        vp::log::clearRecord();
        t->invoke(c.method, 0);
        t->invokeRepeating(c.method, 0, 1);
        EXPECT_TRUE(logged(c.error));
        EXPECT_EQ(t->invokeCount(c.method), 0);
    }
    // A repeating call needs a period; without one it runs once.
    t->invokeRepeating("tick", 0, 0);
    EXPECT_TRUE(logged("period"));
    frames(5, 0.05);
    EXPECT_EQ(t->ticks.size(), 1u);
}

}  // namespace
