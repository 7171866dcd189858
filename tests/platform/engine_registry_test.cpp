// The type registry: fields and methods by name (any number of arguments), statics, and types
// registered after the registry is already in use.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vp::Value;
using vptest::EngineTest;

// Drives the type registry by name, as code without the C++ types at hand would. RegSpot offers
// fields of many kinds, methods and statics; the tests find them through its TypeInfo, write
// fields from a Value, call methods with argument lists, and compare error texts exactly. Instance
// members are reached through a Component pointer, statics through a null one. The last test
// registers two more types while the registry is in use and checks that inheritance still works
// for them.
enum class RegMood { Calm, Angry };
struct RegStats {
    int hp = 1;
    float speed = 2;
};
class RegSpot : public vp::Behaviour {
public:
    // The initial values here are part of the tests: a refused value must leave its field as it
    // starts out.
    int count = 0;
    float weight = 0;
    std::string title;
    vp::Vec3 where{0};
    RegMood mood = RegMood::Calm;
    std::vector<int> marks;
    vp::Ref<vp::SceneObject> target;
    RegStats stats;
    // Belongs to the type, so it is set through the registry without a RegSpot at hand.
    static inline int made = 0;

    std::string place(int n, float f, std::string s) { return std::to_string(n) + "/" + std::to_string(f) + "/" + s; }
    int total() const { return count + static_cast<int>(marks.size()); }
    static int twice(int n) { return 2 * n; }
};
// Registering the enumerators is what lets the text "Angry" be turned into a RegMood and "Sulky"
// be refused.
VP_REGISTER(RegMood) { type.VP_ENUM(Calm).VP_ENUM(Angry); }
VP_REGISTER(RegStats) { type.VP_FIELD(hp).VP_FIELD(speed); }
VP_REGISTER(RegSpot) {
    type.base<vp::Behaviour>()
        .VP_FIELD(count)
        .VP_FIELD(weight)
        .VP_FIELD(title)
        .VP_FIELD(where)
        .VP_FIELD(mood)
        .VP_FIELD(marks)
        .VP_FIELD(target)
        .VP_FIELD(stats)
        .VP_STATIC(made)
        .VP_METHOD(place)
        .VP_METHOD(total)
        .VP_STATIC_METHOD(twice);
}

class EngineRegistryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        spot = eng().createObject("Spot")->addComponent<RegSpot>();
        type = vp::registry().find("RegSpot");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use type
        // without checking it.
        ASSERT_NE(type, nullptr);
    }
    // Sets a field of `spot` by name; the error text, or "" when it took.
    std::string set(const char* field, const Value& v) {
        // Looks the field up, lets in() find its place inside the instance, and leaves conversion
        // and range checks to the field's type. The cast matters because in() is handed the
        // instance as a Component, not as a RegSpot.
        const vp::FieldInfo* f = type->field(field);
        if (!f) return "no field";
        std::string error;
        return f->type->set(f->in(static_cast<vp::Component*>(spot)), v, error) ? "" : error;
    }
    RegSpot* spot = nullptr;
    const vp::TypeInfo* type = nullptr;
};

struct FieldCase {
    const char* what;
    const char* field;
    Value value;
    const char* error;  // "" when the value takes
    // Checks the field itself afterwards: the new value if it took, the initial one if it was
    // refused.
    std::function<bool(const RegSpot&)> holds;
};

TEST_F(EngineRegistryTest, SetsFieldsByNameOrSaysWhyNot) {
    vp::SceneObject* other = eng().createObject("Other");
    // Whole floats fit an int, fractions do not: 2.0 becomes 2 and 2.5 is refused. 4294967299 is
    // 2^32 + 3, so a plain 32-bit cast would quietly store 3. For floats, infinity is accepted but
    // nan is not. A list is taken whole or not at all: {1, "x"} fails at index 1, counted from 0,
    // and marks stays empty although the 1 was fine.
    const FieldCase cases[] = {
        {"int", "count", Value(5), "", [](auto& s) { return s.count == 5; }},
        {"int from a whole float", "count", Value(2.0), "", [](auto& s) { return s.count == 2; }},
        {"int from a fraction", "count", Value(2.5), "expected an int in -2147483648..2147483647, got 2.5",
         [](auto& s) { return s.count == 0; }},
        // Numbers the field cannot hold are refused with its range, never wrapped or cast past it.
        {"int past its range", "count", Value(int64_t{4294967299}),
         "expected an int in -2147483648..2147483647, got 4294967299", [](auto& s) { return s.count == 0; }},
        {"int from a huge float", "count", Value(1e300), "expected an int in -2147483648..2147483647, got 1e+300",
         [](auto& s) { return s.count == 0; }},
        {"int from nan", "count", Value(std::nan("")), "expected an int in -2147483648..2147483647, got nan",
         [](auto& s) { return s.count == 0; }},
        {"int from a text", "count", Value("x"), "expected an int", [](auto& s) { return s.count == 0; }},
        {"float from an int", "weight", Value(3), "", [](auto& s) { return s.weight == 3.0f; }},
        {"float past its range", "weight", Value(1e39),
         "expected a float in -3.4028235e38..3.4028235e38 (or inf), got 1e+39", [](auto& s) { return s.weight == 0.0f; }},
        {"float from nan", "weight", Value(std::nan("")), "expected a number, got nan",
         [](auto& s) { return s.weight == 0.0f; }},
        {"float from inf", "weight", Value(HUGE_VAL), "", [](auto& s) { return std::isinf(s.weight); }},
        {"enum past its type", "mood", Value(int64_t{1} << 40), "expected an enumerator, got 1099511627776 (past -2147483648..2147483647)",
         [](auto& s) { return s.mood == RegMood::Calm; }},
        {"text", "title", Value("hi"), "", [](auto& s) { return s.title == "hi"; }},
        {"text from a number", "title", Value(1), "expected a text", [](auto& s) { return s.title.empty(); }},
        {"vector", "where", Value(vp::Vec3(1, 2, 3)), "", [](auto& s) { return s.where == vp::Vec3(1, 2, 3); }},
        {"enum by name", "mood", Value("Angry"), "", [](auto& s) { return s.mood == RegMood::Angry; }},
        {"enum, unknown name", "mood", Value("Sulky"), "expected an enumerator",
         [](auto& s) { return s.mood == RegMood::Calm; }},
        {"list", "marks", Value(Value::List{1, 2, 3}), "", [](auto& s) { return s.marks == std::vector<int>{1, 2, 3}; }},
        {"list, a bad element", "marks", Value(Value::List{1, "x"}), "[1]: expected an int",
         [](auto& s) { return s.marks.empty(); }},
        {"reference", "target", Value(static_cast<const vp::Identity*>(other)), "",
         [other](auto& s) { return s.target.get() == other; }},
        {"reference from a number", "target", Value(4), "expected an object", [](auto& s) { return !s.target; }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new component for each case, so that a value set by an earlier one cannot pass for the
        // initial value a refused case expects.
        spot = eng().createObject("Spot")->addComponent<RegSpot>();
        EXPECT_EQ(set(c.field, c.value), c.error);
        EXPECT_TRUE(c.holds(*spot));
    }
    // A record field reads as its fields.
    const vp::FieldInfo* stats = type->field("stats");
    // Reads the nested struct through its own registered type; the two entries expected are hp and
    // speed.
    const Value v = stats->type->get(stats->in(static_cast<vp::Component*>(spot)));
    // Stops the test if the kind is wrong, because as() is dereferenced right after.
    ASSERT_TRUE(v.is<Value::Record>());
    EXPECT_EQ(v.as<Value::Record>()->size(), 2u);
}

TEST_F(EngineRegistryTest, CallsMethodsByNameWithAnyNumberOfArguments) {
    struct Case {
        const char* what;
        const char* method;
        std::vector<Value> args;
        const char* error;  // "" when the call runs
        // Null when the returned value is not compared, either because the call fails or because
        // only its success matters.
        const char* result;
    };
    // Arguments are counted from 1 in the error texts, unlike list elements: leaving out the third
    // gives "missing argument 3". The 2.5 comes back as 2.500000 because std::to_string prints six
    // decimals.
    const Case cases[] = {
        {"three arguments", "place", {Value(1), Value(2.5), Value("x")}, "", "1/2.500000/x"},
        {"one missing", "place", {Value(1), Value(2.5)}, "missing argument 3", nullptr},
        {"one too many", "place", {Value(1), Value(2.5), Value("x"), Value(0)}, "expected 3 argument(s), got 4", nullptr},
        {"one of the wrong kind", "place", {Value(1), Value("slow"), Value("x")}, "argument 2: expected a number",
         nullptr},
        {"none, const", "total", {}, "", nullptr},
        {"inherited from the engine's base", "setEnabled", {Value(false)}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vp::MethodInfo* m = type->method(c.method);
        ASSERT_NE(m, nullptr);
        // Result and error are new for each case, so a successful call has to leave the text empty
        // to match.
        Value result;
        std::string error;
        const bool ok = m->invoke(static_cast<vp::Component*>(spot), c.args, &result, error);
        // The expected text is empty exactly when the call should run, so its first character
        // being 0 stands for success.
        EXPECT_EQ(ok, *c.error == 0);
        EXPECT_EQ(error, c.error);
        if (c.result) {
            ASSERT_TRUE(result.is<std::string>());
            EXPECT_EQ(*result.as<std::string>(), c.result);
        }
    }
    // Left behind by the last case above: setEnabled, found by name on the engine's base, really
    // acted on this spot.
    EXPECT_FALSE(spot->enabled());
    EXPECT_EQ(type->method("nope"), nullptr);

    // Statics need no instance.
    const vp::MethodInfo* twice = type->staticMethod("twice");
    ASSERT_NE(twice, nullptr);
    Value result;
    std::string error;
    // A named variable, because the span below only points to it and does not hold a copy.
    const Value four(4);
    ASSERT_TRUE(twice->invoke(nullptr, std::span<const Value>(&four, 1), &result, error));
    // Integers are held in a Value as int64_t, so the int returned by twice(4) is read in that
    // type.
    EXPECT_EQ(*result.as<int64_t>(), 8);
    const vp::FieldInfo* made = type->staticField("made");
    ASSERT_NE(made, nullptr);
    // The null instance is fine here since the field is static. The 3 stays in place for the rest
    // of the process.
    ASSERT_TRUE(made->type->set(made->in(nullptr), Value(3), error));
    EXPECT_EQ(RegSpot::made, 3);
}

// Types whose registration runs after the registry was first used, as a registration in a later
// static initialiser can.
class LateBase : public vp::Behaviour {
public:
    int health = 3;
    void heal() { ++health; }
};
// Adds nothing, so whatever the test finds on it, health and heal included, must have come through
// LateBase.
class LateKind : public LateBase {};

TEST_F(EngineRegistryTest, ATypeRegisteredAfterTheFirstLookupStillSeesItsBases) {
    // A static local runs its initialiser once per process, so running the test repeatedly does
    // not register the types again.
    static const bool registered = [] {
        (void)vp::registry().find("RegSpot");  // the registry is in use already
        vp::registerType<LateBase>("LateBase", [](vp::TypeBuilder<LateBase>& t) {
            t.base<vp::Behaviour>().field<&LateBase::health>("health").method<&LateBase::heal>("heal");
        });
        vp::registerType<LateKind>("LateKind", [](vp::TypeBuilder<LateKind>& t) { t.base<LateBase>(); });
        return true;
    }();
    ASSERT_TRUE(registered);
    // The type's TypeInfo without a lookup by name; null would mean that the registration had not
    // taken effect.
    const vp::TypeInfo* kind = vp::TypeSlot<LateKind>::info;
    ASSERT_NE(kind, nullptr);
    // Two steps up: LateKind to LateBase, then LateBase to Behaviour.
    EXPECT_TRUE(kind->isA(vp::TypeSlot<vp::Behaviour>::info));
    EXPECT_NE(kind->field("health"), nullptr);
    vp::SceneObject* o = spot->object();
    auto* late = o->addComponent<LateKind>();
    EXPECT_TRUE(eng().sendMessage(o, "heal"));
    // Started at 3, so heal ran exactly once, reached by name through the base.
    EXPECT_EQ(late->health, 4);
    // The search is for LateBase and the match is a LateKind, so it relies on the late base link
    // as well.
    EXPECT_EQ(eng().findComponents(*vp::TypeSlot<LateBase>::info, false), (std::vector<vp::Component*>{late}));
}

}  // namespace
