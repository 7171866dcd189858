// Copies of templates and of live objects: hooks inside the copy call, references inside and
// outside the copy, and where the copy is placed.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vp::Quat;
using vp::Ref;
using vp::SceneObject;
using vp::Vec3;
using vptest::EngineTest;
using vptest::linesOf;
using vptest::Probe;
using vptest::Trace;
using vptest::trace;

// A probe with references of every shape a copy has to rewrite.
class CopyLinks : public Probe {
public:
    int value = 0;
    // In a copy, the links to the crate or its lid must move to the copy's own objects, while
    // those to the outside object must stay as they are. The raw pointer, the list and the event
    // call below follow the same rule.
    Ref<SceneObject> self, child, outside;
    Ref<CopyLinks> peer;
    SceneObject* raw = nullptr;
    std::vector<Ref<SceneObject>> list;
    vp::SceneEvent onUse;

    // What every CopyLinks sees of itself when it wakes.
    static inline std::function<void(CopyLinks&)> onAnyAwake;
    void awake() override {
        // Runs first so that the awake line is in the trace before the test's own check is called.
        Probe::awake();
        if (onAnyAwake) onAnyAwake(*this);
    }
};
VP_REGISTER(CopyLinks) {
    type.base<vp::Behaviour>()
        .VP_FIELD(value)
        .VP_FIELD(self)
        .VP_FIELD(child)
        .VP_FIELD(outside)
        .VP_FIELD(peer)
        .VP_FIELD(raw)
        .VP_FIELD(list)
        .VP_FIELD(onUse);
}

class EngineInstantiateTest : public EngineTest {
protected:
    void TearDown() override {
        // The function is static and may hold references to a finished test's locals, so it has to
        // be emptied before anything else wakes.
        CopyLinks::onAnyAwake = nullptr;
        EngineTest::TearDown();
    }
    // A template "Crate" { "Lid" } whose links point into itself and at `outside`.
    SceneObject* makeCrate(SceneObject* outside) {
        SceneObject* crate = eng().createDetached("Crate");
        SceneObject* lid = eng().createDetached("Lid", crate);
        auto* links = crate->addComponent<CopyLinks>();
        auto* lidLinks = lid->addComponent<CopyLinks>();
        links->value = 7;
        links->self = crate;
        links->child = lid;
        links->outside = outside;
        links->peer = lidLinks;
        links->raw = lid;
        // One entry inside the crate and one outside, so the copy has to decide entry by entry and
        // not for the list as a whole.
        links->list = {lid, outside};
        // The call is not raised here; just its target matters, as a reference held inside a
        // nested structure.
        links->onUse.calls.push_back(vp::EventCall{lid, "", "", "setActive", vp::Value(false)});
        lidLinks->self = lid;
        lidLinks->outside = outside;
        return crate;
    }
};

// Whether the links of `copy` (made from a crate) point into `copy` and at `outside`.
void expectLinksInto(SceneObject* copy, SceneObject* outside) {
    auto* links = copy->getComponent<CopyLinks>();
    ASSERT_NE(links, nullptr);
    // Takes the lid from the copy by name, so the comparisons are with the copy's own child and
    // not the original's.
    SceneObject* lid = copy->transform().find("Lid")->object();
    auto* lidLinks = lid->getComponent<CopyLinks>();
    EXPECT_EQ(links->value, 7);
    EXPECT_EQ(links->self.get(), copy);
    EXPECT_EQ(links->child.get(), lid);
    EXPECT_EQ(links->peer.get(), lidLinks);
    EXPECT_EQ(links->raw, lid);
    ASSERT_EQ(links->list.size(), 2u);
    EXPECT_EQ(links->list[0].get(), lid);
    EXPECT_EQ(links->list[1].get(), outside);
    ASSERT_EQ(links->onUse.calls.size(), 1u);
    EXPECT_EQ(links->onUse.calls[0].target.get(), lid);
    EXPECT_EQ(links->outside.get(), outside);
    EXPECT_EQ(lidLinks->self.get(), lid);
    EXPECT_EQ(lidLinks->outside.get(), outside);
}

TEST_F(EngineInstantiateTest, ACopysHooksRunInsideTheCallWithItsReferencesAlreadyInside) {
    SceneObject* world = eng().createObject("World");
    SceneObject* crate = makeCrate(world);
    bool linkedWhenAwake = true;
    // Called for the crate and again for the lid; the flag stays true only if both already point
    // at their own object when they wake. Links rewritten after the hooks would fail here, even
    // though the later check would pass.
    CopyLinks::onAnyAwake = [&](CopyLinks& l) { linkedWhenAwake = linkedWhenAwake && l.self.get() == l.object(); };

    SceneObject* copy = eng().instantiate(*crate);
    ASSERT_NE(copy, nullptr);
    // The trace was not cleared after the template was made, so this also shows that the template
    // ran no hooks. Each object is woken and enabled before its child is.
    EXPECT_EQ(trace(), (Trace{"Crate.awake", "Crate.enable", "Lid.awake", "Lid.enable"}));
    EXPECT_TRUE(linkedWhenAwake);
    expectLinksInto(copy, world);
    // The template keeps its own links and stays out of the world.
    EXPECT_EQ(crate->getComponent<CopyLinks>()->self.get(), crate);
    // Template and copy have the same name, but the search finds the copy. The two CopyLinks
    // counted next are the copy's crate and lid; the template's pair is left out.
    EXPECT_EQ(eng().find("Crate"), copy);
    EXPECT_EQ(eng().findObjectsOfType<CopyLinks>().size(), 2u);

    // A copy of a live object works the same way.
    trace().clear();
    SceneObject* second = eng().instantiate(*copy);
    EXPECT_EQ(trace().size(), 4u);
    expectLinksInto(second, world);
    // Being copied must not change the source, so the first copy's links are checked once more.
    expectLinksInto(copy, world);

    // First-frame hooks come with the next frame.
    eng().frame(0.02);
    // The trace was cleared before the second copy was made, so its awake and enable lines stand
    // at 0 and 1, and the first start line at 2.
    EXPECT_EQ(linesOf("Crate")[2], "Crate.start");
}

// An inactive object gets no hooks from the copy call. On an active object a disabled behaviour is
// still woken but not enabled, so "Crate.awake" stands alone.
TEST_F(EngineInstantiateTest, ACopyKeepsTheOriginalsFlags) {
    struct Case {
        const char* what;
        bool objectActive, behaviourEnabled;
        Trace expected;
    };
    const Case cases[] = {
        {"inactive original", false, true, {}},
        {"disabled behaviour", true, false, {"Crate.awake"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietReset();
        SceneObject* crate = makeCrate(nullptr);
        crate->getComponent<CopyLinks>()->setEnabled(c.behaviourEnabled);
        crate->setActive(c.objectActive);
        trace().clear();
        SceneObject* copy = eng().instantiate(*crate);
        // Looks at the crate's lines alone; the lid is neither inactive nor disabled itself, and
        // may write lines of its own.
        EXPECT_EQ(linesOf("Crate"), c.expected);
        EXPECT_EQ(copy->activeSelf(), c.objectActive);
        EXPECT_EQ(copy->getComponent<CopyLinks>()->enabled(), c.behaviourEnabled);
    }
}

::testing::AssertionResult near(Vec3 got, Vec3 want) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), Vec3(1e-4f)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

struct PlacementCase {
    const char* what;
    // False asks for a root, although the original itself has a parent. The copy must not quietly
    // end up beside it.
    bool underParent;
    enum { KeepLocal, KeepWorld, At } placement;
};

const PlacementCase kPlacements[] = {
    {"under a parent, keeping local placement", true, PlacementCase::KeepLocal},
    {"under a parent, keeping world placement", true, PlacementCase::KeepWorld},
    {"as a root, keeping local placement", false, PlacementCase::KeepLocal},
    {"as a root, keeping world placement", false, PlacementCase::KeepWorld},
    {"under a parent, at a position and rotation", true, PlacementCase::At},
    {"as a root, at a position and rotation", false, PlacementCase::At},
};

TEST_F(EngineInstantiateTest, PlacesTheCopyKeepingLocalOrWorldPlacementOrWhereTold) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.what);
        quietReset();
        // The original: a live child of a moved holder; the new parent is moved, turned and scaled.
        SceneObject* holder = eng().createObject("Holder");
        // The holder's offset of (0, 5, 0) sets the original's world position, (1, 5, 0), apart
        // from its local one, (1, 0, 0). Without it the two ways of keeping placement could not be
        // told apart.
        holder->transform().setLocalPosition(Vec3(0, 5, 0));
        SceneObject* original = eng().createObject("Original", holder);
        original->transform().setLocalPosition(Vec3(1, 0, 0));
        original->transform().setLocalEulerAngles(Vec3(0, 30, 0));
        SceneObject* parent = eng().createObject("Parent");
        parent->transform().setLocalPosition(Vec3(10, 0, 0));
        parent->transform().setLocalEulerAngles(Vec3(0, 90, 0));
        // Keeping world placement under this parent means undoing its move, turn and scale: to
        // keep a world scale of 1, the copy needs a local scale of 0.5.
        parent->transform().setLocalScale(Vec3(2));
        SceneObject* under = c.underParent ? parent : nullptr;
        const Vec3 at(3, 4, 5);
        const Quat turned = vp::eulerToQuat(Vec3(0, 0, 45));

        // The two overloads differ in what follows the original: a position and a rotation with
        // the parent last, or the parent and then whether the world placement is kept.
        SceneObject* copy = c.placement == PlacementCase::At
                                ? eng().instantiate(*original, at, turned, under)
                                : eng().instantiate(*original, under, c.placement == PlacementCase::KeepWorld);
        ASSERT_NE(copy, nullptr);
        const vp::Transform& t = copy->transform();
        EXPECT_EQ(t.parent(), under ? &parent->transform() : nullptr);
        switch (c.placement) {
            case PlacementCase::KeepLocal:
                // The local values are taken over unchanged, so under the parent the copy stands
                // somewhere else in the world than the original does.
                EXPECT_TRUE(near(t.localPosition(), Vec3(1, 0, 0)));
                EXPECT_TRUE(near(t.localEulerAngles(), Vec3(0, 30, 0)));
                EXPECT_TRUE(near(t.localScale(), Vec3(1)));
                break;
            case PlacementCase::KeepWorld:
                EXPECT_TRUE(near(t.position(), Vec3(1, 5, 0)));
                EXPECT_TRUE(near(t.eulerAngles(), Vec3(0, 30, 0)));
                EXPECT_TRUE(near(t.lossyScale(), Vec3(1)));
                break;
            case PlacementCase::At:
                // The position and rotation are read as world values even under the turned and
                // scaled parent. Scale is not checked in this case.
                EXPECT_TRUE(near(t.position(), at));
                EXPECT_TRUE(near(t.eulerAngles(), Vec3(0, 0, 45)));
                break;
        }
        const auto& roots = eng().sceneRoots(0);
        // A root copy is listed once in its scene and a parented one not at all; a count of 2
        // would mean it had been added twice.
        EXPECT_EQ(std::count(roots.begin(), roots.end(), copy), under ? 0 : 1);
    }
}

}  // namespace
