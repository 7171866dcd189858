// Destruction: now (hooks at the end of the frame, missing at once), after a delay, at once, of
// a component, and destruction that overlaps other destruction.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace {

using vp::Ref;
using vp::SceneObject;
using vptest::EngineTest;
using vptest::linesOf;
using vptest::Probe;
using vptest::probeOn;
using vptest::Trace;
using vptest::trace;

class EngineDestroyTest : public EngineTest {};

// The probes write a line per hook call to the shared trace, so the whole order can be compared as
// one list. B has a child so that the test also shows what destroying a parent does to the objects
// below it.
TEST_F(EngineDestroyTest, DestroyNowReadsAsMissingAtOnceAndRunsHooksAtTheEndOfTheFrame) {
    Probe* a = probeOn(eng().createObject("A"));
    SceneObject* b = eng().createObject("B");
    Probe* bProbe = probeOn(b);
    probeOn(eng().createObject("B1", b));
    // This first frame uses up the start hooks, so after the clear the trace holds just the lines
    // of the frame under test.
    frames(1);
    trace().clear();
    Ref<SceneObject> bRef = b;
    Ref<Probe> bProbeRef = bProbe;
    bool missingAtOnce = false;
    // The check runs inside A's update, in the same call that asks for the destruction. B is still
    // allocated until the end of the frame, so the raw pointer can still be asked destroyed() and
    // getComponent() while both handles already read as missing. One probe is left to find, A's
    // own: B's is gone and so is B1's, although the call named just B.
    a->whenUpdate = [&](Probe&) {
        eng().destroy(b);
        missingAtOnce = !bRef && !bProbeRef && b->destroyed() && !eng().find("B") && !eng().find("B1") &&
                        !eng().findByPath("B/B1") && eng().findObjectsOfType<Probe>().size() == 1 &&
                        !b->getComponent<Probe>();
    };
    eng().frame(0.02);
    EXPECT_TRUE(missingAtOnce);
    // The fixed hooks of B and B1 come before A's update and so still run; their update and late
    // hooks come after it and are skipped. At the end of the frame the whole subtree is disabled
    // first, parent before child, and then destroyed in the same order.
    const Trace expected = {"A.fixed",   "B.fixed",    "B1.fixed",  "A.update",
                            "A.late",    "B.disable",  "B1.disable", "B.destroy", "B1.destroy"};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(eng().roots().size(), 1u);
}

// Frames are 0.1 s and the delay is 0.45 s: four frames reach 0.4 and leave the target alone, five
// reach 0.5 and take it. At time scale 0, twenty frames are 2 s of real time but no game time, so
// the delay does not run out.
TEST_F(EngineDestroyTest, DestroyAfterADelayCountsGameTime) {
    struct Case {
        const char* what;
        bool component;
        float scale;
        int frames;
        bool gone;
    };
    const Case cases[] = {
        {"object, before the delay", false, 1, 4, false},
        {"object, once the delay is over", false, 1, 5, true},
        {"object, at time scale 0", false, 0, 20, false},
        {"component, before the delay", true, 1, 4, false},
        {"component, once the delay is over", true, 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        // Set again for each case, so the scale of 0 in the third one does not carry over to the
        // component cases.
        eng().setTimeScale(c.scale);
        SceneObject* x = eng().createObject("X");
        Probe* p = probeOn(x);
        // The later checks go through handles because x and p may be freed by then.
        Ref<SceneObject> xRef = x;
        Ref<Probe> pRef = p;
        if (c.component) eng().destroy(p, 0.45);
        else eng().destroy(x, 0.45);
        EXPECT_TRUE(xRef && pRef);  // nothing goes before its time
        frames(c.frames, 0.1);
        EXPECT_EQ(!pRef, c.gone);
        // A component destroyed after a delay leaves its object in place, so the object's handle
        // goes missing in the object cases alone.
        EXPECT_EQ(!xRef, c.gone && !c.component);
        const Trace lines = linesOf("X");
        // Counts the line instead of looking for it, so a hook that ran twice would fail as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "X.destroy"), c.gone ? 1 : 0);
    }
}

TEST_F(EngineDestroyTest, DestroyImmediateRunsTheHooksInsideTheCall) {
    SceneObject* b = eng().createObject("B");
    probeOn(b);
    probeOn(eng().createObject("B1", b));
    SceneObject* keep = eng().createObject("Keep");
    Ref<SceneObject> bRef = b;
    // Drops the awake and enable lines of the setup. No frame has run yet, so the four lines
    // expected below can come from nothing but the call itself.
    trace().clear();
    eng().destroyImmediate(b);
    EXPECT_EQ(trace(), (Trace{"B.disable", "B1.disable", "B.destroy", "B1.destroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(eng().roots(), (std::vector<SceneObject*>{keep}));
    // Keep has no probe, so a fifth line after this frame would mean that the hooks of B or B1 had
    // run again.
    frames(1);
    EXPECT_EQ(trace().size(), 4u);
}

// The order of adding matters: "stays" is updated before "goes", so its update can destroy the
// other one while that one's update is still to come in the same frame.
TEST_F(EngineDestroyTest, DestroyingAComponentLeavesItsObject) {
    SceneObject* x = eng().createObject("X");
    Probe* stays = probeOn(x, "stays");
    Probe* goes = probeOn(x, "goes");
    frames(1);
    trace().clear();
    stays->whenUpdate = [&](Probe&) { eng().destroy(goes); };
    eng().frame(0.02);
    // Gone from lookups at once, its update skipped, its hooks at the end of the frame.
    const Trace expected = {"X:stays.fixed", "X:goes.fixed", "X:stays.update", "X:stays.late",
                            "X:goes.disable", "X:goes.destroy"};
    EXPECT_EQ(trace(), expected);
    // The object's own component list shrinks too, and losing a component does not make the object
    // inactive.
    EXPECT_EQ(x->getComponents<Probe>(), (std::vector<Probe*>{stays}));
    EXPECT_EQ(x->components().size(), 1u);
    EXPECT_TRUE(x->activeInHierarchy());
}

TEST_F(EngineDestroyTest, ABehaviourThatNeverWokeGetsNoHooks) {
    // The last argument creates the object inactive, so its probe is not woken. The trace is not
    // cleared before the check, so it covers creation, destruction and the frame after them.
    SceneObject* x = eng().createObject("X", nullptr, false);
    probeOn(x);
    eng().destroy(x);
    frames(1);
    EXPECT_TRUE(trace().empty());
}

TEST_F(EngineDestroyTest, DestructionAskedForByADestroyedHookHappensInTheSameFrame) {
    Probe* a = probeOn(eng().createObject("A"));
    Probe* c = probeOn(eng().createObject("C"));
    Ref<Probe> cRef = c;
    // Runs at the end of the frame, while A's destruction is being carried out. C is marked at
    // that point and must still go before frame() returns, not one frame later.
    a->whenDestroyed = [&](Probe&) { eng().destroy(c->object()); };
    // Asked for before the frame starts, whereas C is untouched until A's hook runs. C therefore
    // goes through a full first frame, from start to late, before its own disable and destroy
    // lines.
    eng().destroy(a->object());
    trace().clear();
    eng().frame(0.02);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(linesOf("C"), (Trace{"C.start", "C.fixed", "C.update", "C.late", "C.disable", "C.destroy"}));
    EXPECT_TRUE(eng().roots().empty());
}

// Destruction that was asked for and then overtaken by an immediate one: the hooks run once and
// nothing left over points at freed objects.
TEST_F(EngineDestroyTest, AskedForDestructionOvertakenByAnImmediateOneRunsOnce) {
    struct Case {
        const char* what;
        // Makes two requests that cover the same child: first a deferred one, then one that takes
        // effect at once and reaches the child through its parent or its scene.
        std::function<void(SceneObject* parent, SceneObject* child)> act;
    };
    const Case cases[] = {
        {"child marked, parent destroyed at once",
         [](SceneObject* p, SceneObject* c) {
             vp::engine().destroy(c);
             vp::engine().destroyImmediate(p);
         }},
        {"component marked, object destroyed at once",
         [](SceneObject* p, SceneObject* c) {
             vp::engine().destroy(c->getComponent<Probe>());
             vp::engine().destroyImmediate(p);
         }},
        {"child marked, its scene unloaded",
         [](SceneObject*, SceneObject* c) {
             vp::engine().destroy(c);
             vp::engine().unloadScene(0);
         }},
        {"child marked with a delay, parent destroyed at once",
         [](SceneObject* p, SceneObject* c) {
             vp::engine().destroy(c, 0.01);
             vp::engine().destroyImmediate(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        trace().clear();
        SceneObject* parent = eng().createObject("P");
        SceneObject* child = eng().createObject("C", parent);
        probeOn(parent);
        probeOn(child);
        c.act(parent, child);
        // Gives the overtaken request its chance to act. If it still pointed at the child, these
        // frames would run the hooks a second time or touch freed memory.
        frames(2);
        // Objects made after the overtaken destruction are untouched by it.
        SceneObject* later = eng().createObject("Later");
        probeOn(later);
        frames(1);
        // There is no start line because both objects go before their first frame. The same four
        // lines are expected in each case, whichever of the two requests came to the child.
        EXPECT_EQ(linesOf("C"), (Trace{"C.awake", "C.enable", "C.disable", "C.destroy"}));
        EXPECT_EQ(linesOf("P"), (Trace{"P.awake", "P.enable", "P.disable", "P.destroy"}));
        EXPECT_TRUE(later->activeInHierarchy());
        EXPECT_EQ(eng().roots(), (std::vector<SceneObject*>{later}));
    }
}

}  // namespace
