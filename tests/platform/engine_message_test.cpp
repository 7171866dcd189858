// Messages by name: who receives them, with which argument, down to children, and what a required
// receiver that is missing costs.
#include <optional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vp::SceneObject;
using vp::Value;
using vptest::EngineTest;
using vptest::note;
using vptest::Trace;
using vptest::trace;

// Sends messages by method name into a small tree and checks three results: which receivers ran
// and in what order, what the call returned, and what was logged. Receivers write a line to the
// shared trace, made of the object's name, the receiver's kind and the argument. The trace and the
// log record outlive a single case, so the loop empties both before it sends. The final test sends
// to a destroyed object and to null.
class MsgHearer : public vp::Behaviour {
public:
    void ping() { heard("ping"); }
    void hit(int damage) { heard("hit " + std::to_string(damage)); }
    void say(std::string text) { heard("say " + text); }
    // Takes a Ref where drop takes a raw pointer; the cases send both the same value, so the
    // argument has to convert to either form.
    void grab(vp::Ref<SceneObject> what) { heard("grab " + (what ? what->name : std::string("nothing"))); }
    void drop(SceneObject* what) { heard("drop " + (what ? what->name : std::string("nothing"))); }
    // Accepts Y's MsgHearer itself or the object Y, in which case the component is found on that
    // object. Both print "pair Y".
    void pair(vp::Ref<MsgHearer> other) { heard("pair " + (other ? other->object()->name : std::string("nothing"))); }

protected:
    // Virtual, so a method inherited by MsgEcho still reports which type received it.
    virtual const char* kind() const { return "hearer"; }
    // For example, hit(5) on X gives "X:hearer hit 5" from one component and "X:echo hit 5" from
    // the other.
    void heard(const std::string& what) { note(object()->name + ":" + kind() + " " + what); }
};
// Inherits its methods from the registered base.
class MsgEcho : public MsgHearer {
protected:
    const char* kind() const override { return "echo"; }
};
// Sits on X between two receivers but has none of the methods sent, so the cases also show that it
// is passed over without an error.
class MsgDeaf : public vp::Behaviour {
public:
    int ignored = 0;
};
VP_REGISTER(MsgHearer) {
    type.base<vp::Behaviour>().VP_METHOD(ping).VP_METHOD(hit).VP_METHOD(say).VP_METHOD(grab).VP_METHOD(drop).VP_METHOD(pair);
}
// Registers no methods of its own: the "echo" lines in the expected traces depend on lookup going
// on to the base.
VP_REGISTER(MsgEcho) { type.base<MsgHearer>(); }
VP_REGISTER(MsgDeaf) { type.base<vp::Behaviour>().VP_FIELD(ignored); }

class MessageTest : public EngineTest {
protected:
    // X [MsgHearer, MsgDeaf, MsgEcho (disabled)] { Y [MsgHearer] { Y2 [MsgEcho] }, Z [MsgHearer] (inactive) }
    // Off [MsgHearer] (inactive)
    void SetUp() override {
        EngineTest::SetUp();
        x = eng().createObject("X");
        x->addComponent<MsgHearer>();
        x->addComponent<MsgDeaf>();
        // Disabled, yet expected to hear messages: being enabled does not matter, being on an
        // active object does.
        x->addComponent<MsgEcho>()->setEnabled(false);
        SceneObject* y = eng().createObject("Y", x);
        y->addComponent<MsgHearer>();
        eng().createObject("Y2", y)->addComponent<MsgEcho>();
        // Z would hear a broadcast from X if it were active; it appears in none of the expected
        // traces.
        eng().createObject("Z", x, false)->addComponent<MsgHearer>();
        eng().createObject("Off", nullptr, false)->addComponent<MsgHearer>();
    }
    SceneObject* x = nullptr;
};

struct MessageCase {
    const char* what;
    const char* to;  // path of the receiving object
    const char* method;
    // Empty means that the call gets a null argument pointer.
    std::optional<Value> argument;
    bool broadcast, required;
    Trace heard;
    // Tells whether a receiver was found, not whether its method ran: "hit" without an argument
    // returns true although it logs an error and nothing is heard.
    bool returns;
    const char* error;  // nullptr: no error line
};

TEST_F(MessageTest, ReachesEveryBehaviourThatHasTheMethodEnabledOrNot) {
    // Identity is the common base through which a Value refers to an object or, as in the next
    // one, a component.
    const Value y(static_cast<const vp::Identity*>(eng().find("Y")));
    const Value yHearer(static_cast<const vp::Identity*>(eng().find("Y")->getComponent<MsgHearer>()));
    // Expected traces list an object's components in the order they were added, then go down into
    // its children: X, Y, Y2. A surplus argument is dropped, but a missing or unsuitable one is an
    // error.
    const MessageCase cases[] = {
        {"plain", "X", "ping", {}, false, false, {"X:hearer ping", "X:echo ping"}, true, nullptr},
        {"inactive object", "Off", "ping", {}, false, false, {}, false, nullptr},
        {"inactive object, receiver required", "Off", "ping", {}, false, true, {}, false, "has no receiver"},
        {"nobody has it", "X", "nope", {}, false, false, {}, false, nullptr},
        {"nobody has it, receiver required", "X", "nope", {}, false, true, {}, false, "has no receiver"},
        {"with an int", "X", "hit", Value(5), false, false, {"X:hearer hit 5", "X:echo hit 5"}, true, nullptr},
        {"with a text", "X", "say", Value("hi"), false, false, {"X:hearer say hi", "X:echo say hi"}, true, nullptr},
        {"with an object", "X", "grab", y, false, false, {"X:hearer grab Y", "X:echo grab Y"}, true, nullptr},
        {"with an object for a pointer", "X", "drop", y, false, false, {"X:hearer drop Y", "X:echo drop Y"}, true,
         nullptr},
        {"with a component", "X", "pair", yHearer, false, false, {"X:hearer pair Y", "X:echo pair Y"}, true, nullptr},
        {"with an object for a component", "X", "pair", y, false, false, {"X:hearer pair Y", "X:echo pair Y"}, true,
         nullptr},
        {"argument to a method without one", "X", "ping", Value(3), false, false, {"X:hearer ping", "X:echo ping"},
         true, nullptr},
        {"no argument for a method that needs one", "X", "hit", {}, false, false, {}, true, "takes 1 argument"},
        {"wrong kind of argument", "X", "hit", Value("lots"), false, false, {}, true, "expected an int"},
        {"broadcast", "X", "ping", {}, true, false, {"X:hearer ping", "X:echo ping", "Y:hearer ping", "Y2:echo ping"},
         true, nullptr},
        {"broadcast from a child", "X/Y", "say", Value("a"), true, false, {"Y:hearer say a", "Y2:echo say a"}, true,
         nullptr},
        {"broadcast, receiver required", "X", "nope", {}, true, true, {}, false, "has no receiver"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        trace().clear();
        vp::log::clearRecord();
        SceneObject* to = eng().findByPath(c.to);
        ASSERT_NE(to, nullptr);
        // Points into the case itself, which outlives the call.
        const Value* arg = c.argument ? &*c.argument : nullptr;
        const bool any = c.broadcast ? eng().broadcastMessage(to, c.method, arg, c.required)
                                     : eng().sendMessage(to, c.method, arg, c.required);
        EXPECT_EQ(trace(), c.heard);
        EXPECT_EQ(any, c.returns);
        if (c.error) {
            EXPECT_TRUE(logged(c.error)) << "no error line with: " << c.error;
        } else {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(vp::log::lines().empty()) << vp::log::lines().front();
        }
    }
}

TEST_F(MessageTest, GoesNowhereOnceItsObjectIsDestroyed) {
    eng().destroy(x);
    EXPECT_FALSE(eng().sendMessage(x, "ping"));
    // Of the two sends only this one requires a receiver, so it accounts for the error line
    // expected next.
    EXPECT_FALSE(eng().sendMessage(nullptr, "ping", nullptr, true));
    EXPECT_TRUE(logged("has no receiver"));
    EXPECT_TRUE(trace().empty());
}

}  // namespace
