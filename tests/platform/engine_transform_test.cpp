// Transforms: axes and Euler order, world placement through parents, re-parenting, sibling order
// and finding descendants by path.
#include <cmath>
#include <functional>
#include <sstream>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace {

using vp::Quat;
using vp::SceneObject;
using vp::Transform;
using vp::Vec3;
using vptest::EngineTest;

// Only the failure messages use this. The stream's default precision is six significant digits, so
// large coordinates can print alike even though they differ by more than the tolerance.
std::string text(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

::testing::AssertionResult near(Vec3 got, Vec3 want, float eps = 1e-4f) {
    // Each component has to be within eps by itself, with the bound included, so the distance
    // between the two points may be slightly longer than eps. A NaN compares false and therefore
    // fails here instead of slipping through.
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), Vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
}

::testing::AssertionResult sameRotation(Quat a, Quat b) {
    // A quaternion and its negation describe the same rotation, hence the absolute value. For unit
    // quaternions the dot product is the cosine of half the angle between them, so this bound lets
    // through about half a degree. Without normalizing first, a length other than 1 would be
    // mistaken for an angle.
    if (std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) >= 1 - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: " << text(vp::quatToEuler(a)) << " vs "
                                         << text(vp::quatToEuler(b));
}

class TransformTest : public EngineTest {};

// A rotation in degrees and the world directions that the local axes must have after it. The
// directions are literals, not results of the engine's own math, so a flipped sign or a swapped
// order cannot cancel out in the comparison.
struct AxesCase {
    const char* what;
    Vec3 euler;
    Vec3 forward, right, up;
};

// +Y up, +Z forward, +X right; Euler angles apply Z, then X, then Y.
const AxesCase kAxes[] = {
    {"no turn", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"yaw +90 turns forward to the right", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"pitch +90 points the nose down", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"roll +90 lifts the right side up", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
    {"pitch applies before yaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
    {"roll applies before pitch", {90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
};

// Rows with a single angle fix the sign of that axis; the rows with two angles fix the order. For
// {90, 90, 0}, pitch first takes up from +Y to +Z and yaw then takes it to +X, which is the (1, 0,
// 0) in the table. Yaw before pitch would leave up at +Z.
TEST_F(TransformTest, EulerAnglesTurnTheAxesZThenXThenY) {
    for (const AxesCase& c : kAxes) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = eng().createObject("Parent");
        SceneObject* child = eng().createObject("Child", parent);
        // The parent is turned after the child was attached, so the child's world values below
        // must come from the parent's present rotation and not from the one at creation.
        parent->transform().setLocalEulerAngles(c.euler);
        child->transform().setLocalPosition(Vec3(0, 0, 2));
        const Transform& t = parent->transform();
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
        EXPECT_TRUE(near(t.up(), c.up));
        // Euler angles read back name the same rotation, and a child sits along the parent's forward.
        EXPECT_TRUE(sameRotation(vp::eulerToQuat(t.eulerAngles()), t.rotation()));
        // The child's local offset is two units along +Z, so it lands at twice the parent's
        // forward: with yaw 90 that is (2, 0, 0).
        EXPECT_TRUE(near(child->transform().position(), c.forward * 2.0f));
        EXPECT_TRUE(near(child->transform().forward(), c.forward));
    }
}

TEST_F(TransformTest, WorldPlacementComposesTheParentsPositionRotationAndScale) {
    SceneObject* parent = eng().createObject("Parent");
    SceneObject* child = eng().createObject("Child", parent);
    Transform& p = parent->transform();
    Transform& c = child->transform();
    p.setLocalPosition(Vec3(10, 0, 0));
    p.setLocalEulerAngles(Vec3(0, 90, 0));
    p.setLocalScale(Vec3(2));
    c.setLocalPosition(Vec3(0, 0, 1));
    c.setLocalEulerAngles(Vec3(0, 90, 0));
    c.setLocalScale(Vec3(1, 3, 1));

    // Scale applies first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), yaw 90
    // turns it to (2, 0, 0), and the parent's position brings it to (12, 0, 0).
    EXPECT_TRUE(near(c.position(), Vec3(12, 0, 0)));
    EXPECT_TRUE(near(c.forward(), Vec3(0, 0, -1)));  // yawed 180 in all
    EXPECT_TRUE(near(c.eulerAngles(), Vec3(0, 180, 0)));
    EXPECT_TRUE(near(c.lossyScale(), Vec3(2, 6, 2)));
    // The child's scale is uneven (1, 3, 1), so the round trip fails if the inverse divides by the
    // wrong axis or undoes the steps in the wrong order.
    EXPECT_TRUE(near(c.inverseTransformPoint(c.transformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3)));

    // World setters leave the parent alone and work out the local values.
    c.setPosition(Vec3(10, 0, -4));
    // The parent's steps are undone in reverse: (10, 0, -4) less (10, 0, 0) is (0, 0, -4), turning
    // back by 90 gives (4, 0, 0), and halving for the scale gives (2, 0, 0).
    EXPECT_TRUE(near(c.localPosition(), Vec3(2, 0, 0)));
    EXPECT_EQ(c.parent(), &p);
    c.setRotation(Quat(1, 0, 0, 0));
    // The quaternion's first argument is w, so the world rotation is now the identity. Under a
    // parent yawed 90 that takes a local yaw of -90, which reads back as 270.
    EXPECT_TRUE(near(c.localEulerAngles(), Vec3(0, 270, 0)));
    EXPECT_TRUE(near(c.forward(), Vec3(0, 0, 1)));

    // Moving in its own axes or the world's.
    c.setEulerAngles(Vec3(0, 90, 0));
    // With a world yaw of 90 the child's own +Z is world +X, so x goes from 10 to 11. The step is
    // one world unit: the parent's scale of 2 does not stretch it.
    c.translate(Vec3(0, 0, 1));
    EXPECT_TRUE(near(c.position(), Vec3(11, 0, -4)));
    c.translate(Vec3(0, 0, 1), true);
    EXPECT_TRUE(near(c.position(), Vec3(11, 0, -3)));
    // The target lies straight along +Z from (11, 0, -3), so the yaw of 90 set above must be
    // replaced, not added to.
    c.lookAt(Vec3(11, 0, 10));
    EXPECT_TRUE(near(c.forward(), Vec3(0, 0, 1)));
}

TEST_F(TransformTest, ActiveInTheHierarchyNeedsItselfAndEveryParentActive) {
    struct Case {
        bool grandparent, parent, self, expected;
    };
    const Case cases[] = {
        {true, true, true, true},   {true, true, false, false}, {true, false, true, false},
        {false, true, true, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grandparent << c.parent << c.self);
        SceneObject* g = eng().createObject("G", nullptr, c.grandparent);
        SceneObject* p = eng().createObject("P", g, c.parent);
        SceneObject* s = eng().createObject("S", p, c.self);
        EXPECT_EQ(s->activeSelf(), c.self);
        EXPECT_EQ(s->activeInHierarchy(), c.expected);
        // Switching the ancestors on must bring back the object's own flag unchanged. An engine
        // that wrote a parent's inactive state into its children would fail here in the rows where
        // self is true and an ancestor was off.
        g->setActive(true);
        p->setActive(true);
        EXPECT_EQ(s->activeInHierarchy(), c.self);
    }
}

// Where a transform starts and ends for one re-parenting.
struct ReparentCase {
    const char* what;
    bool startUnderParent;
    bool endUnderParent;
    // True keeps the world values and works out new local ones; false keeps the local values and
    // lets the world ones change.
    bool keepWorld;
};

const ReparentCase kReparents[] = {
    {"root to parent, keeping world placement", false, true, true},
    {"root to parent, keeping local placement", false, true, false},
    {"parent to root, keeping world placement", true, false, true},
    {"parent to root, keeping local placement", true, false, false},
};

// The parent is moved, turned and scaled, so the two modes give clearly different results. When
// the object goes from root to parent with its world placement kept, its local scale has to become
// 0.5 to cancel the parent's 2. When it leaves the parent, the position to keep is (16, 4, -2).
TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    for (const ReparentCase& c : kReparents) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = eng().createObject("Parent");
        parent->transform().setLocalPosition(Vec3(10, 0, 0));
        parent->transform().setLocalEulerAngles(Vec3(0, 90, 0));
        parent->transform().setLocalScale(Vec3(2));
        SceneObject* o = eng().createObject("O", c.startUnderParent ? parent : nullptr);
        Transform& t = o->transform();
        t.setLocalPosition(Vec3(1, 2, 3));
        t.setLocalEulerAngles(Vec3(0, 45, 0));
        // These copies have to be taken before setParent, since afterwards the transform answers
        // with its new placement.
        const Vec3 worldPos = t.position(), localPos = t.localPosition(), worldScale = t.lossyScale();
        const Quat worldRot = t.rotation(), localRot = t.localRotation();

        ASSERT_TRUE(t.setParent(c.endUnderParent ? &parent->transform() : nullptr, c.keepWorld));
        EXPECT_EQ(t.parent(), c.endUnderParent ? &parent->transform() : nullptr);
        if (c.keepWorld) {
            EXPECT_TRUE(near(t.position(), worldPos));
            EXPECT_TRUE(sameRotation(t.rotation(), worldRot));
            EXPECT_TRUE(near(t.lossyScale(), worldScale));
        } else {
            EXPECT_TRUE(near(t.localPosition(), localPos));
            EXPECT_TRUE(sameRotation(t.localRotation(), localRot));
            EXPECT_TRUE(near(t.localScale(), Vec3(1)));
        }
        // A root is listed among its scene's roots, a child is not.
        const auto& roots = eng().sceneRoots(0);
        // Counting, instead of just searching, also catches an object that was entered twice among
        // the roots.
        EXPECT_EQ(std::count(roots.begin(), roots.end(), o), c.endUnderParent ? 0 : 1);
        // Both objects go before the next row, so its root count starts without leftovers from
        // this one.
        eng().destroyImmediate(o);
        eng().destroyImmediate(parent);
    }
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    SceneObject* p = eng().createObject("P");
    SceneObject* other = eng().createObject("Other");
    SceneObject* a = eng().createObject("A", p);
    SceneObject* b = eng().createObject("B", p);
    SceneObject* c = eng().createObject("C", p);
    // The order is read anew from the parent at each call, so one lambda serves after every move
    // below.
    auto names = [&] {
        std::string out;
        for (Transform* t : p->transform().children()) out += t->object()->name;
        return out;
    };
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(c->transform().siblingIndex(), 2);
    EXPECT_EQ(p->transform().child(1), &b->transform());
    // With three children the valid indices are 0 to 2; one past the end answers null.
    EXPECT_EQ(p->transform().child(3), nullptr);

    c->transform().setAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    EXPECT_EQ(a->transform().siblingIndex(), 1);
    a->transform().setSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(names(), "CBA");
    c->transform().setAsLastSibling();
    EXPECT_EQ(names(), "BAC");
    // Re-parenting in and out appends at the end.
    b->transform().setParent(&other->transform());
    // Leaving turns BAC into AC, and coming back appends, giving ACB. The old place is not
    // remembered.
    b->transform().setParent(&p->transform());
    EXPECT_EQ(names(), "ACB");
    // Roots count among the roots of their scene.
    EXPECT_EQ(p->transform().siblingIndex(), 0);
    // P was created before Other, so they are roots 0 and 1. Moving B under Other and back must
    // not disturb that order.
    EXPECT_EQ(other->transform().siblingIndex(), 1);
    EXPECT_EQ(b->transform().root(), &p->transform());
    EXPECT_TRUE(b->transform().isChildOf(&p->transform()));
    EXPECT_FALSE(p->transform().isChildOf(&b->transform()));
}

TEST_F(TransformTest, RefusesToParentUnderItselfOrADescendant) {
    SceneObject* p = eng().createObject("P");
    SceneObject* c = eng().createObject("C", p);
    SceneObject* g = eng().createObject("G", c);
    // G is P's grandchild, so this would close a loop, and any walk up through parent() would then
    // not end. The refusal has to look at the whole chain above the new parent, not just at its
    // direct parent.
    EXPECT_FALSE(p->transform().setParent(&g->transform()));
    EXPECT_FALSE(p->transform().setParent(&p->transform()));
    EXPECT_TRUE(logged("Cannot parent P"));
    // A refused call must leave the tree as it was: P is still a root and the chain below it is
    // unbroken.
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_EQ(g->transform().parent(), &c->transform());
    EXPECT_EQ(g->path(), "P/C/G");
}

TEST_F(TransformTest, FindsDescendantsByRelativePathInactiveOnesIncluded) {
    SceneObject* canvas = eng().createObject("Canvas");
    SceneObject* panel = eng().createObject("Panel", canvas);
    SceneObject* ok = eng().createObject("OkButton", panel);
    SceneObject* cancel = eng().createObject("Cancel", panel, false);
    // Label is active itself but sits below the inactive Cancel, so finding it shows that the
    // search passes through inactive objects as well as ending on them.
    SceneObject* label = eng().createObject("Label", cancel);
    eng().createObject("Hud", canvas);
    struct Case {
        const char* path;
        SceneObject* expected;
    };
    const Case cases[] = {
        {"Panel", panel},        {"Panel/OkButton", ok}, {"Panel/Cancel", cancel}, {"Panel/Cancel/Label", label},
        {"Panel/#1", cancel},    {"#0/#1/Label", label}, {"Nope", nullptr},        {"Panel/Nope", nullptr},
        {"Panel/#7", nullptr},   {"OkButton", nullptr},  {"", canvas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each segment is matched against direct children, either by name or by # and a zero-based
        // index. #0/#1/Label therefore goes Panel, Cancel, Label, while OkButton alone finds
        // nothing because it is one level further down.
        Transform* found = canvas->transform().find(c.path);
        EXPECT_EQ(found ? found->object() : nullptr, c.expected);
    }
}

}  // namespace

// The world placement is kept between changes: whatever changes up the chain (a grandparent's
// position, rotation or scale, a parent's, a new parent, a copy, leaving a parent), a grandchild
// read before and after answers what its local placements compose to now, and its change stamp
// moves exactly when its world placement may have.
TEST_F(TransformTest, KeptWorldPlacementFollowsEveryChangeUpTheChain) {
    SceneObject* top = eng().createObject("Top");
    SceneObject* mid = eng().createObject("Mid", top);
    SceneObject* leaf = eng().createObject("Leaf", mid);
    SceneObject* other = eng().createObject("Other");
    other->transform().setPosition(Vec3(0, 0, 9));
    mid->transform().setLocalPosition(Vec3(1, 0, 0));
    leaf->transform().setLocalPosition(Vec3(0, 2, 0));
    // What the chain composes to, worked out from the local matrices alone.
    auto composed = [&] {
        vp::Mat4 m = leaf->transform().localMatrix();
        // Each parent's matrix goes on the left, since the child's placement applies to a point
        // first. In glm's column layout the translation is column 3, which is why the result is
        // taken from m[3].
        for (Transform* t = leaf->transform().parent(); t; t = t->parent()) m = t->localMatrix() * m;
        return Vec3(m[3]);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on one another, so their order matters. The first puts the leaf at (6, 2,
    // 0), and the turn after it at (5, 2, -1), because the middle's offset of 1 along X now points
    // along -Z.
    const Change changes[] = {
        {"the top moves", [&] { top->transform().setPosition(Vec3(5, 0, 0)); }},
        {"the top turns", [&] { top->transform().setLocalEulerAngles(Vec3(0, 90, 0)); }},
        {"the top grows", [&] { top->transform().setLocalScale(Vec3(2)); }},
        {"the middle turns", [&] { mid->transform().setLocalRotation(vp::eulerToQuat(Vec3(0, 0, 90))); }},
        {"the middle moves to another parent", [&] { mid->transform().setParent(&other->transform(), false); }},
        {"the leaf leaves its parent", [&] { leaf->transform().setParent(nullptr, false); }},
        {"the leaf goes back under the middle", [&] { leaf->transform().setParent(&mid->transform(), false); }},
        {"the middle moves", [&] { mid->transform().translate(Vec3(0, 1, 0), true); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)leaf->transform().position();  // known before the change
        // The stamp is taken after the read, so bringing the kept placement up to date cannot be
        // mistaken for the change being tested.
        uint64_t stamp = leaf->transform().changeStamp();
        c.apply();
        EXPECT_NE(leaf->transform().changeStamp(), stamp);
        EXPECT_TRUE(near(leaf->transform().position(), composed()));
        EXPECT_TRUE(near(leaf->transform().localToWorldMatrix()[3], composed()));
    }
    // Reading, setting the same values again and moving a sibling's subtree change nothing.
    SceneObject* sibling = eng().createObject("Sibling", mid);
    (void)leaf->transform().position();
    // Writing equal values must not count as a change, and the middle's setter matters as much as
    // the leaf's because its changes reach the leaf. The sibling shares the middle as parent, but
    // changes pass down the tree, not across it.
    uint64_t stamp = leaf->transform().changeStamp();
    leaf->transform().setLocalPosition(leaf->transform().localPosition());
    mid->transform().setLocalRotation(mid->transform().localRotation());
    sibling->transform().setPosition(Vec3(3, 3, 3));
    (void)leaf->transform().rotation();
    EXPECT_EQ(leaf->transform().changeStamp(), stamp);
    // A copy placed under the leaf answers from its new chain at once.
    SceneObject* copy = eng().instantiate(*sibling, leaf, true);
    ASSERT_NE(copy, nullptr);
    // The last argument keeps the world placement, so the copy stays at (3, 3, 3) wherever the
    // leaf is. Moving the leaf by 1 along X must then carry the copy to (4, 3, 3), which a
    // placement kept from the original would miss.
    EXPECT_TRUE(near(copy->transform().position(), Vec3(3, 3, 3)));
    leaf->transform().translate(Vec3(1, 0, 0), true);
    EXPECT_TRUE(near(copy->transform().position(), Vec3(4, 3, 3)));
}
