// Program-wide events: method and function listeners, duplicates, removal, the has-listeners test,
// raising over a snapshot and skipping listeners whose owner has been destroyed.
#include "platform/engine/event.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace {

using vp::Event;
using vptest::EngineTest;

// One log shared by the listener methods and the lambdas, which can reach it without capturing
// anything. Being static it outlives a test, so the fixture empties it before each one.
std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

class EvListener : public vp::Behaviour {
public:
    // Opens each line this listener writes, so the log shows who was called as well as in what
    // order.
    std::string id;
    void onScore(int points, const std::string& why) { heard().push_back(id + " " + std::to_string(points) + " " + why); }
    void onOther(int points, const std::string&) { heard().push_back(id + " other " + std::to_string(points)); }
};

// An owner that is not a scene component: any identity will do.
class Account : public vp::Identity {
public:
    // Belongs to no scene object and is created and deleted by the test directly. That shows the
    // check on a listener's owner needs an identity and not a component.
    Account() : Identity(vp::IdentityKind::Asset) {}
    void onScore(int points, const std::string&) { heard().push_back("account " + std::to_string(points)); }
};

class EventTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heard().clear();
        a = make("a");
        b = make("b");
    }
    // Uses one name for both the scene object and the id. The listener is owned by its object, so
    // destroying that object takes the listener with it.
    EvListener* make(const char* id) {
        auto* l = eng().createObject(id)->addComponent<EvListener>();
        l->id = id;
        return l;
    }
    using Heard = std::vector<std::string>;
    Event<int, const std::string&> scored;
    EvListener* a = nullptr;
    EvListener* b = nullptr;
};

TEST_F(EventTest, CallsMethodAndFunctionListenersInOrderDuplicatesIncluded) {
    EXPECT_FALSE(scored.hasListeners());
    scored.add(a, &EvListener::onScore);
    scored.add([](int p, const std::string& why) { heard().push_back("fn " + std::to_string(p) + " " + why); });
    scored.add(b, &EvListener::onScore);
    // Adding the same owner and method again makes a second entry instead of replacing the first,
    // so "a" is heard twice, at the places where it was added.
    scored.add(a, &EvListener::onScore);
    EXPECT_TRUE(scored.hasListeners());
    scored.raise(5, "combo");
    EXPECT_EQ(heard(), (Heard{"a 5 combo", "fn 5 combo", "b 5 combo", "a 5 combo"}));
}

// The list starts as a.onScore, b.onScore, a.onOther, a.onScore, fn. Removing a.onScore takes the
// fourth entry, and the surviving first one is why "a 1 x" is heard before "b 1 x". Had the first
// been taken, a's score line would have come last.
TEST_F(EventTest, RemovingTakesTheMostRecentMatchingListener) {
    scored.add(a, &EvListener::onScore);  // 1
    scored.add(b, &EvListener::onScore);  // 2
    scored.add(a, &EvListener::onOther);  // 3: same owner, another method
    scored.add(a, &EvListener::onScore);  // 4
    const auto token = scored.add([](int, const std::string&) { heard().push_back("fn"); });
    scored.remove(a, &EvListener::onScore);  // takes 4
    // Owner and method must both match: b is listening, but with onScore, so its entry stays.
    scored.remove(b, &EvListener::onOther);  // matches nothing
    scored.remove(token);
    scored.remove(token);  // already gone
    scored.raise(1, "x");
    EXPECT_EQ(heard(), (Heard{"a 1 x", "b 1 x", "a other 1"}));

    heard().clear();
    scored.remove(a, &EvListener::onScore);
    scored.remove(a, &EvListener::onScore);  // nothing left to take
    scored.remove(b, &EvListener::onScore);
    scored.remove(a, &EvListener::onOther);
    EXPECT_FALSE(scored.hasListeners());
    scored.raise(2, "y");
    EXPECT_TRUE(heard().empty());
}

TEST_F(EventTest, SkipsListenersWhoseOwnerIsDestroyed) {
    struct Case {
        const char* what;
        void (*destroy)(EvListener*);
    };
    const Case cases[] = {
        {"destroyed", [](EvListener* l) { vp::engine().destroy(l->object()); }},
        {"destroyed at once", [](EvListener* l) { vp::engine().destroyImmediate(l->object()); }},
        {"behaviour destroyed", [](EvListener* l) { vp::engine().destroy(l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the listener that "a" added in the previous case; otherwise hasListeners() below
        // would answer for it and not for the doomed one.
        scored.clear();
        heard().clear();
        EvListener* doomed = make("doomed");
        scored.add(doomed, &EvListener::onScore);
        EXPECT_TRUE(scored.hasListeners());
        c.destroy(doomed);
        // Nothing was removed by hand. The entry stops counting as soon as its owner reads as
        // destroyed, even where the object itself goes at the end of the frame.
        EXPECT_FALSE(scored.hasListeners());
        scored.add(a, &EvListener::onScore);
        scored.raise(3, "z");
        EXPECT_EQ(heard(), (Heard{"a 3 z"}));
        // Carries out the deferred destruction before the next case makes its own "doomed".
        frames(1);
    }
    // Any identity can own a listener.
    scored.clear();
    heard().clear();
    auto* account = new Account();
    scored.add(account, &Account::onScore);
    scored.raise(1, "");
    // A plain delete is enough for the event to see the owner as gone: the second raise reaches
    // nobody, and the log keeps its single line from the first.
    delete account;
    scored.raise(2, "");
    EXPECT_EQ(heard(), (Heard{"account 1"}));
    EXPECT_FALSE(scored.hasListeners());
}

// The first raise works on the list [first, b, c]. During it b is removed but still heard, c is
// skipped because its owner is destroyed, and the new listener has to wait. The second raise finds
// the new listener in place and b gone.
TEST_F(EventTest, RaisesOverTheListenersPresentWhenItBegins) {
    EvListener* c = make("c");
    bool addedLate = false;
    scored.add([&](int, const std::string&) {
        heard().push_back("first");
        // This listener runs in the second raise too. Without the guard it would add another
        // listener and use c again after its destruction.
        if (addedLate) return;
        addedLate = true;
        scored.add([](int, const std::string&) { heard().push_back("added during the raise"); });
        scored.remove(b, &EvListener::onScore);  // still in this raise's snapshot
        vp::engine().destroy(c->object());       // but a destroyed owner is skipped at once
    });
    scored.add(b, &EvListener::onScore);
    scored.add(c, &EvListener::onScore);
    scored.raise(1, "x");
    EXPECT_EQ(heard(), (Heard{"first", "b 1 x"}));
    heard().clear();
    scored.raise(2, "y");
    EXPECT_EQ(heard(), (Heard{"first", "added during the raise"}));
}

// raise(2) notes 2 and nests raise(1), which notes 1 and nests raise(0), which notes 0 and then
// 100. Back in raise(1) the second listener throws, yet the third still notes 101, and the outer
// raise goes on to note 102. An exception thus costs the listener that threw it and neither the
// rest of its raise nor the raises around it.
TEST_F(EventTest, ARaiseCanNestAndSurvivesAThrowingListener) {
    Event<int> countdown;
    std::vector<int> seen;
    countdown.add([&](int n) {
        seen.push_back(n);
        if (n > 0) countdown.raise(n - 1);
    });
    countdown.add([](int n) {
        if (n == 1) throw std::runtime_error("one");
    });
    countdown.add([&](int n) { seen.push_back(100 + n); });
    countdown.raise(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 100, 100 + 1, 100 + 2}));
    EXPECT_TRUE(logged("An event listener threw: one"));
}

TEST_F(EventTest, RefusesMissingListenersAndClears) {
    // The cast gives the null pointer a type, from which the owner's class can be deduced.
    scored.add(static_cast<EvListener*>(nullptr), &EvListener::onScore);
    // An empty function is refused with the token 0 and a log line instead of being stored and
    // failing at the next raise.
    EXPECT_EQ(scored.add(std::function<void(int, const std::string&)>{}), 0u);
    EXPECT_TRUE(logged("Event listener not added"));
    EXPECT_FALSE(scored.hasListeners());
    scored.add(a, &EvListener::onScore);
    scored.add([](int, const std::string&) {});
    scored.clear();
    EXPECT_FALSE(scored.hasListeners());
    scored.raise(1, "x");
    EXPECT_TRUE(heard().empty());
}

}  // namespace
