// The lists of live components: members in the order they went live, O(1) leave, and walks
// that survive members leaving or joining under them.
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/live_list.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace {

using vp::LiveList;
using vp::LiveSlot;
using vptest::EngineTest;

struct Member {
    explicit Member(int i) : id(i) {}
    int id;
    LiveSlot slot;
};

std::vector<int> ids(LiveList<Member>& list) {
    std::vector<int> out;
    for (Member* m : list.walk()) out.push_back(m->id);
    return out;
}

TEST(LiveListTest, KeepsJoinOrderAcrossLeavesAndRejoins) {
    LiveList<Member> list;
    Member a(1), b(2), c(3);
    for (Member* m : {&a, &b, &c}) list.join(m, m->slot);
    list.join(&a, a.slot);  // joining twice is a no-op
    list.leave(b.slot);
    list.leave(b.slot);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
    list.join(&b, b.slot);  // a rejoiner goes to the end
    list.leave(a.slot);
    EXPECT_EQ(ids(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(list.size(), 2u);
    // A copied member starts outside: its place was not copied with it.
    Member copy = c;
    EXPECT_FALSE(copy.slot.in());
    list.join(&copy, copy.slot);
    EXPECT_EQ(ids(list), (std::vector<int>{3, 2, 3}));
}

TEST(LiveListTest, AWalkSkipsLeaversAndReachesJoiners) {
    LiveList<Member> list;
    Member a(1), b(2), c(3), d(4);
    for (Member* m : {&a, &b, &c}) list.join(m, m->slot);
    std::vector<int> seen;
    for (Member* m : list.walk()) {
        seen.push_back(m->id);
        if (m->id == 1) {
            list.leave(b.slot);      // not reached yet: skipped
            list.join(&d, d.slot);   // joined ahead: reached
            list.leave(a.slot);      // the one being visited
        }
        if (m->id == 3) {
            EXPECT_EQ(ids(list), (std::vector<int>{3, 4}));  // a nested walk
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ids(list), (std::vector<int>{3, 4}));
}

class LiveComponentsTest : public EngineTest {};

TEST_F(LiveComponentsTest, ComponentsLeaveWhenDisabledDeactivatedOrDestroyed) {
    auto& e = vp::engine();
    auto* one = e.createObject("One");
    auto* two = e.createObject("Two");
    auto* three = e.createObject("Three");
    for (auto* o : {one, two, three}) o->addComponent<vp::MeshRenderer>();
    auto names = [] {
        std::vector<std::string> out;
        for (vp::MeshRenderer* r : vp::MeshRenderer::liveRenderers()) out.push_back(r->object()->name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"One", "Two", "Three"}));
    two->setActive(false);
    one->getComponent<vp::MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Three"}));
    two->setActive(true);
    e.destroyImmediate(three);
    EXPECT_EQ(names(), (std::vector<std::string>{"Two"}));
}

}  // namespace
