// The level's NavGrid and the companion: paths go round walls, under lintels and over floors;
// doors (kinematic bodies, or static boxes seen moving) block only while they are in the way;
// an unreachable goal gives the way to the nearest point; the companion idles until told to
// follow, then follows through an opened door and appears behind a prisoner far away; the
// prisoner, the companion and a guard walked by the controller fire trigger volumes with their tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller_test_support.h"
#include "platform/engine/layers.h"
#include "platform/reflect/registry.h"

namespace vp {

// Notes the tags of the bodies that enter its trigger volume.
class TagProbe : public Behaviour {
public:
    std::vector<std::string> entered;
    void onTriggerEnter(Collider* other) override { entered.push_back(other->object()->tag); }
};

VP_REGISTER(TagProbe) { type.base<Behaviour>(); }

}  // namespace vp

namespace {

using namespace vp;

class ControllerNavTest : public vptest::ControllerTest {
protected:
    // Whether every leg of `path` from `from` stays clear of the cells the grid blocks.
    bool pathClear(Vec3 from, const std::vector<Vec3>& path) {
        Vec3 a = from;
        for (Vec3 b : path) {
            if (!grid()->lineClear(a, b)) return false;
            a = b;
        }
        return true;
    }
    // A wall across z = 0 from x = -20 to 20 with a 2 m gap at x = 0 (walls 0.4 m thick).
    void wallWithGap() {
        box("WallL", {-10.5f, 1.5f, 0}, {19, 3, 0.4f});
        box("WallR", {10.5f, 1.5f, 0}, {19, 3, 0.4f});
        box("Lintel", {0, 3.0f, 0}, {2, 1, 0.4f});  // overhead: walked under
    }
};

TEST_F(ControllerNavTest, PathsGoRoundWallsAndThroughOpenings) {
    level();
    box("Wall", {0, 1.5f, 0}, {10, 3, 0.4f});
    box("Step", {-8, 0.1f, -8}, {3, 0.2f, 3});  // a low plate: stepped over
    NavGrid* g = grid();
    Vec3 from(0, 0, -5), to(0, 0, 5);
    std::vector<Vec3> path = g->findPath(from, to);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(g->lastPathReached());
    EXPECT_LT(flatDistance(path.back(), to), 1e-4f);
    EXPECT_TRUE(pathClear(from, path));
    EXPECT_FALSE(g->lineClear(from, to));
    EXPECT_LE(path.size(), 4u) << "smoothed to a few corners";
    EXPECT_TRUE(g->isWalkable({-8, 0, -8}));
    EXPECT_FALSE(g->isWalkable({0, 0, 0}));
    EXPECT_FALSE(g->isWalkable({0, 0, 0.5f})) << "grown by the agent's radius";
    EXPECT_FALSE(g->isWalkable({100, 0, 0})) << "outside the grid";
    EXPECT_EQ(g->builds(), 1);
    // A pillar turned 45 degrees: its corner reaches 1.41 m out along X, grown by the radius.
    box("Pillar", {-8, 1.5f, 8}, {2, 3, 2})->transform().setRotation(eulerToQuat({0, 45, 0}));
    g->invalidate();
    EXPECT_FALSE(g->isWalkable({-8 + 1.41f + 0.2f, 0, 8}));
    EXPECT_TRUE(g->isWalkable({-8 + 1.41f + 1.1f, 0, 8}));
    EXPECT_TRUE(g->isWalkable({-8 + 1.3f, 0, 8 + 1.3f})) << "beside its flat face";

    // A goal inside a closed room: the way to the nearest point, not reached.
    box("RoomN", {10, 1.5f, 12}, {6, 3, 0.4f});
    box("RoomS", {10, 1.5f, 8}, {6, 3, 0.4f});
    box("RoomE", {13, 1.5f, 10}, {0.4f, 3, 4.4f});
    box("RoomW", {7, 1.5f, 10}, {0.4f, 3, 4.4f});
    g->invalidate();
    path = g->findPath(from, {10, 0, 10});
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(g->lastPathReached());
    EXPECT_LT(flatDistance(path.back(), {10, 0, 10}), 3.5f);
    EXPECT_TRUE(pathClear(from, path));
    // From the far corner of the grid, round the first wall: still up to the room's wall.
    for (Vec3 far : {Vec3(-18, 0, -18), Vec3(18, 0, -18), Vec3(-18, 0, 18)}) {
        path = g->findPath(far, {10, 0, 10});
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(g->lastPathReached());
        EXPECT_LT(flatDistance(path.back(), {10, 0, 10}), 3.5f) << far.x << "," << far.z;
        EXPECT_TRUE(pathClear(far, path));
    }
}

TEST_F(ControllerNavTest, DoorsBlockOnlyWhileInTheWay) {
    level();
    wallWithGap();
    SceneObject* d = door("Door", {0, 1.5f, 0}, {2, 3, 0.3f});
    // A static box that a script slides away: it becomes a door once it moves.
    SceneObject* crate = box("Crate", {0, 1, 10}, {6, 2, 6});
    NavGrid* g = grid();
    Vec3 from(0, 0, -4), to(0, 0, 4);
    std::vector<Vec3> path = g->findPath(from, to);
    EXPECT_FALSE(g->lastPathReached()) << "the only way is shut";
    d->transform().setPosition({0, 5, 0});  // slid up out of the way
    path = g->findPath(from, to);
    EXPECT_TRUE(g->lastPathReached());
    EXPECT_TRUE(pathClear(from, path));
    EXPECT_EQ(g->builds(), 1) << "doors need no rebuild";
    // The same two cells again, from and to other spots in them: the way ends on the new goal
    // and starts clear of the new start.
    Vec3 from2 = from + Vec3(0.1f, 0, 0.1f), to2 = to + Vec3(0.1f, 0, 0.1f);
    ASSERT_EQ(g->cellIndex(from2), g->cellIndex(from));
    ASSERT_EQ(g->cellIndex(to2), g->cellIndex(to));
    path = g->findPath(from2, to2);
    EXPECT_TRUE(g->lastPathReached());
    ASSERT_FALSE(path.empty());
    EXPECT_LT(flatDistance(path.back(), to2), 1e-4f);
    EXPECT_TRUE(pathClear(from2, path));
    d->transform().setPosition({0, 1.5f, 0});
    g->findPath(from, to);
    EXPECT_FALSE(g->lastPathReached());

    EXPECT_FALSE(g->isWalkable({0, 0, 10}));
    run(1.0 / 60);
    crate->transform().setPosition({0, 1, 16});
    run(1.0 / 60);
    EXPECT_TRUE(g->isWalkable({0, 0, 10}));
    EXPECT_FALSE(g->isWalkable({0, 0, 16}));
    // Colliders that appear under the level are found within the scan interval.
    box("NewPillar", {-10, 1.5f, -10}, {1, 3, 1});
    run(0.6);
    EXPECT_FALSE(g->isWalkable({-10, 0, -10}));
}

TEST_F(ControllerNavTest, CompanionIdlesUntilToldThenFollowsThroughTheDoor) {
    level();
    wallWithGap();
    SceneObject* d = door("Door", {0, 1.5f, 0}, {2, 3, 0.3f});
    ThirdPersonPlayer* p = player({3, 0, 8});
    CompanionAI* c = companion({-3, 0, -8});
    ASSERT_TRUE(p && c);
    Vec3 start = posOf(c);
    run(2.0);
    EXPECT_LT(flatDistance(posOf(c), start), 1e-3f) << "idle until told";
    EXPECT_FALSE(c->following());
    d->transform().setPosition({0, 5, 0});
    c->follow();
    bool throughDoor = false;
    for (int i = 0; i < 12 * 60 && flatDistance(posOf(c), posOf(p)) > c->followDistance + 0.3f; ++i) {
        run(1.0 / 60);
        if (std::fabs(posOf(c).z) < 0.3f) throughDoor |= std::fabs(posOf(c).x) < 1.0f;
    }
    EXPECT_LE(flatDistance(posOf(c), posOf(p)), c->followDistance + 0.3f);
    EXPECT_TRUE(throughDoor);
    EXPECT_EQ(c->teleports(), 0);
    // It keeps its distance rather than walking into the prisoner.
    run(1.0);
    EXPECT_GT(flatDistance(posOf(c), posOf(p)), c->followDistance - 0.3f);
    // Far away, it appears behind the prisoner.
    c->teleportDistance = 10;
    p->placeAt({-15, 0, 15}, {0, 90, 0});
    run(2.0 / 60);
    EXPECT_EQ(c->teleports(), 1);
    EXPECT_NEAR(flatDistance(posOf(c), posOf(p)), c->followDistance, 0.2f);
    EXPECT_LT(posOf(c).x, posOf(p).x) << "behind a prisoner facing +X";
}

}  // namespace

namespace {

TEST_F(ControllerNavTest, CharactersWalkedByTheControllerFireTriggersWithTheirTags) {
    enum class Who { Prisoner, Companion, Guard };
    struct Row {
        Who who;
        const char* tag;
    };
    const Row rows[] = {{Who::Prisoner, "Player"}, {Who::Companion, "CompanionAI"}, {Who::Guard, "Enemy"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        level();
        SceneObject* zone = engine().createObject("Zone");
        zone->layer = kLayerTrigger;
        zone->transform().setPosition({0, 1, 5});
        BoxCollider* box = zone->addComponent<BoxCollider>();
        box->size = {4, 2, 1};
        box->isTrigger = true;
        TagProbe* probe = zone->addComponent<TagProbe>();
        // The prisoner walks through the zone itself, or stands past it for the others to come.
        ThirdPersonPlayer* p = player(r.who == Who::Prisoner ? Vec3(0, 0, 0) : Vec3(0, 0, 10));
        ASSERT_NE(p, nullptr);
        if (r.who == Who::Companion) companion({0, 0, 0})->follow();
        if (r.who == Who::Guard) {
            ASSERT_NE(guard({0, 0, 0}), nullptr);
        }
        if (r.who == Who::Prisoner) line("stick 0 1");
        run(3.0);
        EXPECT_NE(std::find(probe->entered.begin(), probe->entered.end(), r.tag), probe->entered.end());
        freshWorld();
    }
}

}  // namespace
