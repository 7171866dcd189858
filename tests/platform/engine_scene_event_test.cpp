// Scene events: configured calls to component methods, to the object's and component's own
// operations and to singletons, plus run-time listeners; a call that cannot run is skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_call_scope.h"
#include "platform/reflect/registry.h"

namespace {

using vp::EventCall;
using vp::Ref;
using vp::SceneEvent;
using vp::SceneObject;
using vp::Value;
using vptest::EngineTest;

class SevDoor : public vp::Behaviour {
public:
    int code = 0, opened = 0;
    Ref<SceneObject> attached;
    void open() { ++opened; }
    void setCode(int c) { code = c; }
    void attach(Ref<SceneObject> o) { attached = o; }
};
// Reached by its type name instead of through a target object. The static reference is filled in
// awake, so each manager that SetUp adds takes over from the one before.
class SevManager : public vp::Behaviour {
public:
    static inline Ref<SevManager> instance;
    int total = 0;
    void awake() override { instance = this; }
    void score(int points) { total += points; }
};
// Calls name methods by string, so a method must be listed here to be found; "slam" is not, which
// is what the missing-method case relies on.
VP_REGISTER(SevDoor) { type.base<vp::Behaviour>().VP_METHOD(open).VP_METHOD(setCode).VP_METHOD(attach); }
VP_REGISTER(SevManager) { type.base<vp::Behaviour>().VP_SINGLETON(instance).VP_METHOD(score); }

// The members are public because the lambdas in the case table reach them through a reference to
// this class; protected access from a test body works only through the test's own derived type.
class EngineSceneEventTest : public EngineTest {
public:
    void SetUp() override {
        // The base set-up empties the engine, so it has to come before any object is created here.
        EngineTest::SetUp();
        doorObject = eng().createObject("Door");
        door = doorObject->addComponent<SevDoor>();
        key = eng().createObject("Key");
        gone = eng().createObject("Gone");
        // The pointer is kept after the destroy on purpose: it is the target that a call must
        // recognise as missing.
        eng().destroy(gone);
        manager = eng().createObject("Manager")->addComponent<SevManager>();
    }
    SceneObject* doorObject = nullptr;
    SevDoor* door = nullptr;
    SceneObject* key = nullptr;
    SceneObject* gone = nullptr;
    SevManager* manager = nullptr;
};

// One configured call and its outcome. Both functions take the fixture, so the call is built from
// the current test's objects and the effect is read back from the same ones.
struct CallCase {
    const char* what;
    std::function<EventCall(EngineSceneEventTest&)> call;
    std::function<bool(EngineSceneEventTest&)> happened;
    const char* error;  // nullptr: runs without an error line
};

// Each row runs one call directly, without a SceneEvent around it. The EventCall values are in
// order target, component, singleton type, method and argument; an empty component addresses the
// object itself, and a null target with a type name addresses a singleton.
TEST_F(EngineSceneEventTest, RunsEachKindOfConfiguredCall) {
    const CallCase cases[] = {
        {"component method with an int", [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "setCode", Value(42)}; },
         [](auto& t) { return t.door->code == 42; }, nullptr},
        {"component method with an object",
         [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "attach", Value(static_cast<const vp::Identity*>(t.key))}; },
         [](auto& t) { return t.door->attached.get() == t.key; }, nullptr},
        {"component method without an argument", [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "open", {}}; },
         [](auto& t) { return t.door->opened == 1; }, nullptr},
        {"the object's setActive", [](auto& t) { return EventCall{t.doorObject, "", "", "setActive", Value(false)}; },
         [](auto& t) { return !t.doorObject->activeSelf(); }, nullptr},
        {"the component's setEnabled", [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "setEnabled", Value(false)}; },
         [](auto& t) { return !t.door->enabled(); }, nullptr},
        {"a singleton's method", [](auto&) { return EventCall{nullptr, "", "SevManager", "score", Value(3)}; },
         [](auto& t) { return t.manager->total == 3; }, nullptr},
        {"a missing target", [](auto& t) { return EventCall{t.gone, "", "", "setActive", Value(false)}; },
         [](auto&) { return true; }, "target is missing"},
        {"a missing method", [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "slam", {}}; },
         [](auto&) { return true; }, "no such component or method"},
        {"a component the target lacks", [](auto& t) { return EventCall{t.key, "SevDoor", "", "open", {}}; },
         [](auto& t) { return t.door->opened == 0; }, "no such component or method"},
        {"an argument of the wrong kind", [](auto& t) { return EventCall{t.doorObject, "SevDoor", "", "setCode", Value("x")}; },
         [](auto& t) { return t.door->code == 0; }, "expected an int"},
        {"an unknown singleton type", [](auto&) { return EventCall{nullptr, "", "NoSuchManager", "score", Value(1)}; },
         [](auto&) { return true; }, "no such instance"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one door and one manager, so the earlier effects are undone first.
        // Without this the wrong-kind row would still see code 42 from the first row, and the door
        // would stay inactive after the setActive row.
        door->code = 0;
        door->opened = 0;
        door->setEnabled(true);
        doorObject->setActive(true);
        manager->total = 0;
        // Drops the lines of earlier rows, since two rows expect the same "no such component or
        // method" text and the second could pass on the first one's line.
        vp::log::clearRecord();
        const bool ran = vp::runEventCall(c.call(*this));
        // The return value must agree with the row: true when the call ran, false when it was
        // refused.
        EXPECT_EQ(ran, c.error == nullptr);
        EXPECT_TRUE(c.happened(*this));
        if (c.error) {
            EXPECT_TRUE(logged(c.error)) << "no error line with: " << c.error;
        }
    }
}

TEST_F(EngineSceneEventTest, SkipsACallThatCannotRunAndGoesOnWithTheRest) {
    SceneEvent e;
    // The call that cannot run is put first, so code 7 on the door proves that the event went on
    // past it.
    e.calls.push_back(EventCall{gone, "", "", "setActive", Value(false)});
    e.calls.push_back(EventCall{doorObject, "SevDoor", "", "setCode", Value(7)});
    std::vector<std::string> heard;
    int late = 0;
    e.addListener([&] {
        heard.push_back("first");
        e.addListener([&] { ++late; });  // added while running: next time
    });
    const int second = e.addListener([&] { heard.push_back("second"); });
    e.invoke();
    EXPECT_TRUE(logged("target is missing"));
    EXPECT_EQ(door->code, 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    // The listener added by "first" during this invoke has not run yet, so an invoke covers only
    // the listeners present when it began.
    EXPECT_EQ(late, 0);

    e.removeListener(second);
    heard.clear();
    e.invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    // Only the listener added in the first invoke counts here. "first" has just added another one,
    // which would wait for a third invoke, so late is 1 and not 2.
    EXPECT_EQ(late, 1);

    // A copy carries the configured calls only.
    SceneEvent copy = e;
    EXPECT_EQ(copy.calls.size(), 2u);
    // The source still holds three listeners at this point, "first" and the two it added, so zero
    // shows that the copy dropped them.
    EXPECT_EQ(copy.listenerCount(), 0u);
}

TEST_F(EngineSceneEventTest, ASingletonsCallsStopWhenItsInstanceIsGone) {
    const vp::TypeInfo* type = vp::registry().find("SevManager");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->instance(), manager);
    // No frame runs between the destroy and the checks: the reference must read as null at once,
    // even though nothing clears it by hand.
    eng().destroy(manager->object());
    EXPECT_EQ(type->instance(), nullptr);
    EXPECT_FALSE(vp::runEventCall(EventCall{nullptr, "", "SevManager", "score", Value(1)}));
    EXPECT_TRUE(logged("no such instance"));
}

}  // namespace

// Two relays whose events fire each other, as two buttons whose clicks press each other.
class SevRelay : public vp::Behaviour {
public:
    SceneEvent onFire;
    int fired = 0;
    // Counts before invoking, so a run is recorded even when the event leads back here or its call
    // is refused.
    void fire() {
        ++fired;
        onFire.invoke();
    }
};
VP_REGISTER(SevRelay) { type.base<vp::Behaviour>().VP_FIELD(onFire).VP_METHOD(fire); }

namespace {

// Builds an argument-free call to the relay on the given object; the singleton type and the
// argument keep their defaults.
EventCall fireOn(SceneObject* o) {
    EventCall c;
    c.target = o;
    c.component = "SevRelay";
    c.method = "fire";
    return c;
}

TEST_F(EngineSceneEventTest, ACallThatReEntersItselfIsRefusedNamingTheChain) {
    SceneObject* pingObject = eng().createObject("Ping");
    SceneObject* pongObject = eng().createObject("Pong");
    auto* ping = pingObject->addComponent<SevRelay>();
    auto* pong = pongObject->addComponent<SevRelay>();
    ping->onFire.calls = {fireOn(pongObject)};
    pong->onFire.calls = {fireOn(pingObject)};
    // Started directly, not through an event, so this first run is not part of the call chain and
    // the chain in the log begins with Pong.
    ping->fire();
    // Each call runs as often as the guard lets it re-enter, then the loop stops with one line.
    EXPECT_EQ(ping->fired, 1 + vp::kMaxCallReentries);
    // With a limit of 2 the order would be ping, pong, ping, pong, ping, then the third nested
    // Pong call is refused: ping has fired 3 times, its direct run included, and pong 2.
    EXPECT_EQ(pong->fired, vp::kMaxCallReentries);
    EXPECT_TRUE(logged("Event call Pong:SevRelay.fire refused: it re-enters itself (Pong:SevRelay.fire > "
                       "Ping:SevRelay.fire > Pong:SevRelay.fire"));
    EXPECT_EQ(vp::runningCallChain(), "");  // every call has ended
    // A call that only fans out (not into itself) runs each time.
    pong->onFire.calls = {fireOn(pingObject)};
    // Breaks the loop, leaving only Pong to Ping. The ten calls below follow one another instead
    // of nesting, so the re-entry guard must not add them up.
    ping->onFire.calls.clear();
    ping->fired = 0;
    for (int i = 0; i < 10; ++i) pong->fire();
    EXPECT_EQ(ping->fired, 10);
}

TEST_F(EngineSceneEventTest, ChainsOfDistinctCallsNestOnlySoDeep) {
    std::vector<SevRelay*> relays;
    // Ten relays more than the depth limit, so the line is cut by the guard and not by running out
    // of relays.
    for (int i = 0; i < vp::kMaxCallDepth + 10; ++i)
        relays.push_back(eng().createObject("R" + std::to_string(i))->addComponent<SevRelay>());
    for (size_t i = 0; i + 1 < relays.size(); ++i) relays[i]->onFire.calls = {fireOn(relays[i + 1]->object())};
    relays.front()->fire();
    // Relay 0 is fired directly and relay i by the i-th nested call. The relay at index
    // kMaxCallDepth is therefore the last to run, and the call to the next one is refused.
    EXPECT_EQ(relays[vp::kMaxCallDepth]->fired, 1);
    EXPECT_EQ(relays[vp::kMaxCallDepth + 1]->fired, 0);
    EXPECT_TRUE(logged("refused: the calls nest too deep"));
}

}  // namespace
