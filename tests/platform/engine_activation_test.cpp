// Activation and deactivation: the order of created / enabled hooks through scene-like walks,
// inactive objects, hooks that switch objects off, the first-frame hook and what deactivation
// stops.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace {

using vp::SceneObject;
using vptest::EngineTest;
using vptest::indexOf;
using vptest::linesOf;
using vptest::Probe;
using vptest::probeOn;
using vptest::Trace;
using vptest::trace;

class EngineActivationTest : public EngineTest {};

TEST_F(EngineActivationTest, ASceneWalkGoesRootByRootParentFirstInOrder) {
    // R1 [two probes] { A, B { B1 } }, R2 { C }, built outside the world as a scene file is.
    SceneObject* r1 = eng().createDetached("R1");
    SceneObject* a = eng().createDetached("A", r1);
    SceneObject* b = eng().createDetached("B", r1);
    SceneObject* b1 = eng().createDetached("B1", b);
    SceneObject* r2 = eng().createDetached("R2");
    SceneObject* c = eng().createDetached("C", r2);
    c->tag = "Guard";
    // The labels tell the two probes of R1 apart in the trace, as R1:1 and R1:2.
    Probe* first = probeOn(r1, "1");
    probeOn(r1, "2");
    for (SceneObject* o : {a, b, b1, r2, c}) probeOn(o);
    EXPECT_TRUE(trace().empty());  // nothing runs outside the world

    // Every object of the scene can be found from the very first hook.
    SceneObject *byName = nullptr, *byTag = nullptr, *byPath = nullptr;
    size_t byType = 0;
    // This is the first hook of the whole load. The lookups made inside it reach C, the last
    // object of the second root, so all roots must be in the world before any hook runs.
    first->whenAwake = [&](Probe&) {
        byName = eng().find("C");
        byTag = eng().findWithTag("Guard");
        byPath = eng().find("R2/C");
        byType = eng().findObjectsOfType<Probe>().size();
    };
    vptest::loadRoots({r1, r2});

    // Each behaviour gets awake and enable together before the next one wakes, first along the
    // components of an object and then down its children.
    const Trace expected = {
        "R1:1.awake", "R1:1.enable", "R1:2.awake", "R1:2.enable", "A.awake",  "A.enable", "B.awake",
        "B.enable",   "B1.awake",    "B1.enable",  "R2.awake",    "R2.enable", "C.awake", "C.enable",
    };
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(byName, c);
    EXPECT_EQ(byTag, c);
    EXPECT_EQ(byPath, c);
    // Two probes on R1 and one each on A, B, B1, R2 and C.
    EXPECT_EQ(byType, 7u);

    // The first frame: every first-frame hook before any physics step or update.
    trace().clear();
    eng().frame(0.02);
    // firstOther begins at the trace's size so that min can only lower it. With seven probes the
    // starts must fill places 0 to 6, and the first other hook comes at 7.
    int lastStart = -1, firstOther = static_cast<int>(trace().size());
    for (int i = 0; i < static_cast<int>(trace().size()); ++i) {
        const bool isStart = trace()[i].ends_with(".start");
        if (isStart) lastStart = i;
        else firstOther = std::min(firstOther, i);
    }
    EXPECT_EQ(lastStart, 6);
    EXPECT_EQ(firstOther, 7);
}

TEST_F(EngineActivationTest, AnObjectCreatedInactiveGetsNoHookUntilFirstActivated) {
    struct Case {
        const char* what;
        // Builds the object with its probe and returns the object to switch on.
        std::function<SceneObject*()> build;
    };
    const Case cases[] = {
        {"made at run time", [] { SceneObject* o = eng().createObject("X", nullptr, false); probeOn(o); return o; }},
        {"an inactive object of a scene",
         [] {
             SceneObject* root = eng().createDetached("Root");
             SceneObject* o = eng().createDetached("X", root);
             // Switched off before the load, so the scene walk has to pass over it.
             o->setActive(false);
             probeOn(o);
             vptest::loadRoots({root});
             return o;
         }},
        {"under an inactive parent",
         [] {
             // X itself is active here and only its parent is off, so the parent is what gets
             // returned for switching on.
             SceneObject* parent = eng().createObject("Parent", nullptr, false);
             probeOn(eng().createObject("X", parent));
             return parent;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        // Emptied after the reset, so each row begins without lines from the row before.
        trace().clear();
        SceneObject* toActivate = c.build();
        // Frames that pass while the object is off must not use up its first-frame hook; X.start
        // is still expected after the activation below.
        frames(2);
        EXPECT_TRUE(linesOf("X").empty());
        toActivate->setActive(true);
        // Activation runs awake and enable inside the setActive call, before any frame.
        EXPECT_EQ(linesOf("X"), (Trace{"X.awake", "X.enable"}));
        eng().frame(0.02);
        // A frame of 0.02 s is expected to hold exactly one physics step, hence the single X.fixed
        // between start and update.
        EXPECT_EQ(linesOf("X"), (Trace{"X.awake", "X.enable", "X.start", "X.fixed", "X.update", "X.late"}));
    }
}

TEST_F(EngineActivationTest, AnObjectSwitchedOffOrDestroyedByAnEarlierHookGetsNone) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> act;
        // False for the destroyed row, where the target pointer must not be used after the frame.
        bool canComeBack;
    };
    const Case cases[] = {
        {"deactivated", [](SceneObject* o) { o->setActive(false); }, true},
        {"parent deactivated", [](SceneObject* o) { vp::engine().parentOf(o)->setActive(false); }, true},
        {"destroyed", [](SceneObject* o) { vp::engine().destroy(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        // R1 is loaded ahead of R2, so its awake hook acts on T before the walk has got there.
        SceneObject* r1 = eng().createDetached("R1");
        SceneObject* r2 = eng().createDetached("R2");
        SceneObject* mid = eng().createDetached("Mid", r2);
        SceneObject* target = eng().createDetached("T", mid);
        // Mid carries no probe; it is there only as the parent that the second row switches off.
        for (SceneObject* o : {r1, r2, target}) probeOn(o);
        r1->getComponent<Probe>()->whenAwake = [&](Probe&) { c.act(eng().findByPath("R2/Mid/T")); };
        vptest::loadRoots({r1, r2});
        // The frame also gives a deferred destroy the time to finish, and shows that T gets no
        // frame hooks either.
        frames(1);
        EXPECT_TRUE(linesOf("T").empty());
        // The walk goes on normally for R2, although something below it was switched off or
        // destroyed.
        EXPECT_EQ(linesOf("R2"), (Trace{"R2.awake", "R2.enable", "R2.start", "R2.fixed", "R2.update", "R2.late"}));
        if (c.canComeBack) {
            // In either row one of these two calls changes nothing, as that object is still
            // active. Together they bring T back in both, and it wakes for the first time.
            target->setActive(true);
            mid->setActive(true);
            EXPECT_EQ(linesOf("T"), (Trace{"T.awake", "T.enable"}));
        }
    }
}

TEST_F(EngineActivationTest, SwitchingItsOwnObjectOffInsideAHookStopsTheWalkThere) {
    struct Case {
        const char* what;
        bool inAwake;
        Trace atLoad;
    };
    // Switched off in awake, X:1 was never enabled and so gets no disable; switched off in
    // onEnable, it gets its disable at once. In both rows the second probe and the child Y stay
    // untouched.
    const Case cases[] = {
        {"inside awake", true, {"X:1.awake"}},
        {"inside onEnable", false, {"X:1.awake", "X:1.enable", "X:1.disable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        SceneObject* x = eng().createDetached("X");
        SceneObject* child = eng().createDetached("Y", x);
        Probe* first = probeOn(x, "1");
        probeOn(x, "2");
        probeOn(child);
        int calls = 0;
        Probe::Action switchOff = [&calls](Probe& p) {
            // Only the first call switches off. In the onEnable row the hook runs again on
            // reactivation and would otherwise turn X off a second time.
            if (calls++ == 0) p.object()->setActive(false);
        };
        (c.inAwake ? first->whenAwake : first->whenEnabled) = switchOff;
        vptest::loadRoots({x});
        EXPECT_EQ(trace(), c.atLoad);
        EXPECT_FALSE(x->activeSelf());

        // Switched back on, each behaviour carries on from where it stopped; none wakes twice.
        trace().clear();
        x->setActive(true);
        // The same lines fit both rows: X:1 is already awake and only gets enabled, while X:2 and
        // Y, not reached before, wake now.
        EXPECT_EQ(trace(), (Trace{"X:1.enable", "X:2.awake", "X:2.enable", "Y.awake", "Y.enable"}));
    }
}

// The first-frame hook of B, made live by A inside one of A's hooks.
struct EnableFromCase {
    const char* hook;
    // A pointer to a data member of Probe, so that one test body can place its action in whichever
    // hook the row names.
    Probe::Action Probe::*slot;
};

const EnableFromCase kEnableFrom[] = {
    {"start", &Probe::whenStarted},
    {"fixed", &Probe::whenFixed},
    {"update", &Probe::whenUpdate},
    {"late", &Probe::whenLate},
};

TEST_F(EngineActivationTest, FirstFrameHookRunsOnceBeforeFirstStepAndUpdateButNeverInsideTheEnablingHook) {
    for (const EnableFromCase& c : kEnableFrom) {
        SCOPED_TRACE(c.hook);
        quietReset();
        trace().clear();
        Probe* a = probeOn(eng().createObject("A"));
        // B starts inactive, so its awake and enable come from A's hook and not from the setup.
        SceneObject* bObject = eng().createObject("B", nullptr, false);
        probeOn(bObject);
        bool done = false;
        a->*c.slot = [&](Probe& p) {
            // The fixed, update and late hooks run again in later frames; the guard keeps the
            // activation and its mark to one.
            if (done) return;
            done = true;
            bObject->setActive(true);
            p.mark(std::string(c.hook) + " returns");
        };
        // Three frames leave room for B's start to come in a later frame when A's hook ran too
        // late in the first one.
        frames(3);
        const int enabled = indexOf("B.enable");
        const int returned = indexOf("A." + std::string(c.hook) + " returns");
        const int started = indexOf("B.start");
        // An index of -1 for a missing line would satisfy the comparison below, so its presence is
        // asserted first.
        ASSERT_NE(enabled, -1);
        EXPECT_LT(enabled, returned);
        // B's start must wait until A's hook has returned, even though B was enabled inside it.
        EXPECT_GT(started, returned);
        EXPECT_LT(started, indexOf("B.fixed"));
        EXPECT_LT(started, indexOf("B.update"));
        const Trace b = linesOf("B");
        EXPECT_EQ(std::count(b.begin(), b.end(), "B.start"), 1);
    }
}

TEST_F(EngineActivationTest, FirstFrameHookRunsOnceInALife) {
    Probe* p = probeOn(eng().createObject("X"));
    // Switched off and on again before its first frame, and after it.
    p->setEnabled(false);
    p->setEnabled(true);
    frames(1);
    // Off and on again with no frame in between still runs the disable and enable hooks.
    p->object()->setActive(false);
    p->object()->setActive(true);
    p->setEnabled(false);
    frames(1);
    p->setEnabled(true);
    frames(1);
    const Trace lines = linesOf("X");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X.start"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X.awake"), 1);
    // The four are the creation, the first setEnabled(true), the reactivation of the object and
    // the last setEnabled(true).
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X.enable"), 4);
    // Two updates from three frames, as the behaviour was disabled during the second.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X.update"), 2);
}

TEST_F(EngineActivationTest, ABehaviourGoneOrOffBeforeItsFirstFrameNeverGetsIt) {
    struct Case {
        const char* what;
        std::function<void(Probe*)> act;
        Trace expected;
    };
    // The deferred and the immediate destroy must leave the same lines. A destroyed behaviour ends
    // with X.destroy, one merely switched off stops at X.disable, and no row has X.start despite
    // the three frames that follow.
    const Case cases[] = {
        {"object destroyed", [](Probe* p) { vp::engine().destroy(p->object()); },
         {"X.awake", "X.enable", "X.disable", "X.destroy"}},
        {"object destroyed at once", [](Probe* p) { vp::engine().destroyImmediate(p->object()); },
         {"X.awake", "X.enable", "X.disable", "X.destroy"}},
        {"behaviour destroyed", [](Probe* p) { vp::engine().destroy(p); },
         {"X.awake", "X.enable", "X.disable", "X.destroy"}},
        {"behaviour disabled", [](Probe* p) { p->setEnabled(false); }, {"X.awake", "X.enable", "X.disable"}},
        {"object deactivated", [](Probe* p) { p->object()->setActive(false); }, {"X.awake", "X.enable", "X.disable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        Probe* p = probeOn(eng().createObject("X"));
        c.act(p);
        frames(3);
        EXPECT_EQ(linesOf("X"), c.expected);
    }
}

TEST_F(EngineActivationTest, DeactivationRunsDisableAtOnceAndSkipsTheObjectForTheRestOfTheFrame) {
    Probe* a = probeOn(eng().createObject("A"));
    SceneObject* b = eng().createObject("B");
    probeOn(b);
    probeOn(eng().createObject("B1", b));
    // Uses up the first-frame hooks, so the trace below holds a plain frame only.
    frames(1);
    trace().clear();
    a->whenUpdate = [&](Probe& self) {
        // A was created first and updates first, so B and B1 are switched off before their turn.
        // Their fixed step has already run; their update and late hooks are missing from the
        // expected trace.
        b->setActive(false);
        self.mark("update returns");
    };
    eng().frame(0.02);
    const Trace expected = {"A.fixed", "B.fixed",   "B1.fixed", "A.update", "B.disable",
                            "B1.disable", "A.update returns", "A.late"};
    EXPECT_EQ(trace(), expected);
    EXPECT_FALSE(b->activeSelf());
    // A lookup by name does not return B1, which is inactive through its parent.
    EXPECT_FALSE(eng().find("B1"));
}

TEST_F(EngineActivationTest, AHookThatSwitchesItsOwnObjectOffFinishesItsStep) {
    Probe* a = probeOn(eng().createObject("A"));
    frames(1);
    trace().clear();
    a->whenUpdate = [](Probe& self) {
        self.object()->setActive(false);
        self.mark("update returns");
    };
    eng().frame(0.02);
    // The disable hook runs nested inside the update, before the mark, and the late hook is then
    // skipped.
    EXPECT_EQ(trace(), (Trace{"A.fixed", "A.update", "A.disable", "A.update returns"}));
}

TEST_F(EngineActivationTest, ReparentingFollowsTheNewParentsActivity) {
    SceneObject* off = eng().createObject("Off", nullptr, false);
    SceneObject* on = eng().createObject("On");
    SceneObject* x = eng().createObject("X");
    probeOn(x);
    trace().clear();
    // The own active flag of X stays on throughout. Only the parent changes, and the hooks run
    // inside setParent without a second awake.
    x->transform().setParent(&off->transform());
    EXPECT_FALSE(x->activeInHierarchy());
    x->transform().setParent(&on->transform());
    EXPECT_TRUE(x->activeInHierarchy());
    EXPECT_EQ(trace(), (Trace{"X.disable", "X.enable"}));
}

// A component that is not a behaviour (a collider, a renderer ...) only hears when it starts
// and stops counting as live.
class Lamp : public vp::Component {
public:
    // Null until a test sets it, in which case changes are not recorded; the vector has to outlive
    // the reports made to it.
    std::vector<bool>* changes = nullptr;

protected:
    void liveChanged(bool nowLive) override {
        if (changes) changes->push_back(nowLive);
    }
};

TEST_F(EngineActivationTest, AComponentIsLiveWhileEnabledOnAnActiveObject) {
    std::vector<bool> changes;
    SceneObject* x = eng().createObject("X", nullptr, false);
    Lamp* lamp = x->addComponent<Lamp>();
    // Connected while X is still inactive, so that the first change to live is caught as well.
    lamp->changes = &changes;
    x->setActive(true);
    EXPECT_TRUE(lamp->live());
    lamp->setEnabled(false);
    x->setActive(false);
    lamp->setEnabled(true);  // still on an inactive object
    EXPECT_FALSE(lamp->live());
    x->setActive(true);
    EXPECT_TRUE(lamp->live());
    // Destroying a live component reports one last false. The frame lets that happen while the
    // local vector still exists.
    eng().destroy(x);
    frames(1);
    // Only real changes are reported: switching X off while the lamp is disabled, and enabling the
    // lamp while X is off, add nothing. The four entries come from activation, disabling,
    // reactivation and destruction.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
