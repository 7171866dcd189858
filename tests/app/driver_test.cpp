/*
 * Checks the script driver from its text rules up to the built game. The first tests call the
 * script functions directly. The fixture's tests then send lines to a Driver, mostly over a small
 * world built by hand, and compare the exact answers. The types in drvtest are registered so that
 * the driver can reach them by name. Engine, scenes and input are shared by the whole process, so
 * the fixture resets them around each test. The last tests parse start-up options and run the
 * executable as a child process, checking exit status and output.
 */
#include "app/driver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/script_text.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

// Types the driver reaches through the registry, as the game's own would be.
namespace drvtest {

// The gap between 0 and 5 keeps an enumerator's value apart from its position: 5 has to print as
// Angry although it is the second entry.
enum class DrvMood { Calm, Angry = 5 };

// A registered record that is not a behaviour. It serves as a list element for chains such as
// steps[1].count, and as a type that @Type must refuse.
struct DrvStep {
    int count = 0;
    float weight = 0.5f;
};

// Carries a field of each kind the scripts below read or write, plus methods with and without
// arguments and results. The expected answers rely on the default values here, so changing one
// changes the tests.
class DrvGauge : public vp::Behaviour {
public:
    // Statics outlive the objects and the engine reset, so the fixture puts both back by hand.
    static inline int total = 3;
    static inline vp::Ref<DrvGauge> instance;

    int count = 0;
    int starts = 0;
    float speed = 1.5f;
    // A double beside the float above: 1e39 fits here and is refused for speed.
    double exact = 0.1;
    std::string label = "plain";
    DrvMood mood = DrvMood::Calm;
    vp::Vec3 offset{0, 0, 0};
    std::vector<int> numbers{1, 2, 3};
    std::vector<std::string> names;
    std::vector<DrvStep> steps{DrvStep{}, DrvStep{}};
    vp::Ref<vp::SceneObject> target;
    vp::Ref<DrvGauge> partner;
    std::vector<vp::Ref<vp::SceneObject>> panels;

    // Counts the calls, so a test can tell a first frame that ran once from one that ran twice or
    // not at all.
    void start() override { ++starts; }
    // Returns the new count, so the answer to a call shows both the result and that the calls add
    // up.
    int add(int n) { return count += n; }
    void setMood(DrvMood m) { mood = m; }
    void aim(vp::Ref<vp::SceneObject> o) { target = o; }
    // Does nothing; it gives the timed-call tests a method name to schedule and count.
    void ping() {}
    static int twice(int n) { return 2 * n; }
};

// Notes what the input model says about Space and Horizontal in each frame's update.
class DrvKeyWatch : public vp::Behaviour {
public:
    std::vector<std::string> seen;
    // Adds one entry per frame even when nothing happened, so the position in seen is the frame's
    // number and an idle frame shows as an empty text.
    void update() override {
        std::string s;
        if (vp::input().getKeyDown(vp::Key::Space)) s += "down ";
        if (vp::input().getKey(vp::Key::Space)) s += "held ";
        if (vp::input().getKeyUp(vp::Key::Space)) s += "up ";
        // to_string writes six decimals, so 0.5 is recorded as "h=0.500000".
        if (vp::input().getAxisRaw("Horizontal") != 0) s += "h=" + std::to_string(vp::input().getAxisRaw("Horizontal"));
        seen.push_back(s);
    }
};

VP_REGISTER(DrvMood) { type.VP_ENUM(Calm).VP_ENUM(Angry); }
VP_REGISTER(DrvStep) { type.VP_FIELD(count).VP_FIELD(weight); }
// The names registered here are the ones the scripts use; a member left out would be answered as
// having no such field or method.
VP_REGISTER(DrvGauge) {
    type.base<vp::Behaviour>()
        .VP_FIELD(count).VP_FIELD(starts).VP_FIELD(speed).VP_FIELD(exact).VP_FIELD(label).VP_FIELD(mood)
        .VP_FIELD(offset).VP_FIELD(numbers).VP_FIELD(names).VP_FIELD(steps).VP_FIELD(target).VP_FIELD(partner)
        .VP_FIELD(panels)
        .VP_METHOD(add).VP_METHOD(setMood).VP_METHOD(aim).VP_METHOD(ping)
        .VP_STATIC(total).VP_STATIC_METHOD(twice).VP_SINGLETON(instance);
}
VP_REGISTER(DrvKeyWatch) { type.base<vp::Behaviour>(); }

}  // namespace drvtest

namespace vp {
namespace {

namespace fs = std::filesystem;
using drvtest::DrvGauge;
using drvtest::DrvMood;

// ---- Printing values ----------------------------------------------------------------------------

TEST(ScriptValues, PrintInTheirShortestReadBackForm) {
    // An enum value carries its type, which is how 5 becomes "Angry" and 7, having no name, stays
    // a number.
    const TypeInfo* mood = registry().find("DrvMood");
    ASSERT_NE(mood, nullptr);
    struct Case {
        Value value;
        const char* printed;
    };
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so integers must not
    // pass through a double on their way to text. Negative zero prints as plain 0, and a rotation
    // prints as three numbers rather than its four components.
    const Case cases[] = {
        {Value(), "none"},
        {Value(true), "true"},
        {Value(int64_t{9007199254740993}), "9007199254740993"},
        {Value(int64_t{INT64_MIN}), "-9223372036854775808"},
        {Value(0.1f), "0.1"},  // a float field prints as its 32-bit value
        {Value(4.0f), "4"},
        {Value(-1.5f), "-1.5"},
        {Value(0.25f), "0.25"},
        {Value(16777216.0f), "16777216"},
        {Value(1e20f), "1e+20"},
        {Value(-0.0f), "0"},
        {Value(0.1), "0.1"},
        {Value(1.0 / 3.0), "0.3333333333333333"},  // not a float: the double's digits
        {Value(123456789.0), "123456789"},
        {Value("say \"hi\" \\ there"), "\"say \\\"hi\\\" \\\\ there\""},
        {Value(""), "\"\""},
        {Value("two\nlines\t"), "\"two\\nlines\\t\""},  // an answer stays on one line
        {Value(Vec3(0.1f, -2, 3)), "(0.1, -2, 3)"},
        {Value(Vec2(1, 2)), "(1, 2)"},
        {Value(Color{1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)"},
        {Value(Quat(1, 0, 0, 0)), "(0, 0, 0)"},
        {Value(Value::List{Value(1), Value("a"), Value(Value::List{})}), "[1, \"a\", []]"},
        {Value(Value::Record{{"a", Value(1)}, {"b", Value(Vec2(0, 0))}}), "{a: 1, b: (0, 0)}"},
        {Value(EnumValue{mood, 5}), "Angry"},
        {Value(EnumValue{mood, 7}), "7"},  // no enumerator of that value
        {Value(IdRef{}), "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(script::formatValue(c.value), c.printed);
}

TEST(ScriptValues, NumbersReadBackToTheSameValue) {
    for (float f : {0.1f, 1.0f / 3.0f, 123.456f, 1e-7f, 3.4e38f}) {
        auto back = script::readNumber(script::formatNumber(f));
        ASSERT_TRUE(back) << f;
        // readNumber gives a double, so the value is narrowed first. The text is enough when the
        // nearest float is the one that was printed.
        EXPECT_EQ(static_cast<float>(*back), f);
    }
    // 0.1 + 0.2 is not the double nearest to 0.3, so printing it as 0.3 would read back as another
    // value.
    for (double d : {0.1 + 0.2, 1e300, 2.0 / 3.0}) EXPECT_EQ(*script::readNumber(script::formatNumber(d)), d);
    // The whole text has to be a number: a trailing letter, a hex prefix or an empty text is
    // refused rather than read in part.
    EXPECT_FALSE(script::readNumber("1.5x"));
    EXPECT_FALSE(script::readNumber("0x10"));
    EXPECT_FALSE(script::readNumber(""));
    EXPECT_EQ(*script::readNumber("+2"), 2);
    EXPECT_FALSE(script::readInteger("2.5"));
}

// ---- Words ----------------------------------------------------------------------------------------

TEST(ScriptWords, SplitAtBlanksWithQuotesKept) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Words keep their quotes, so later steps can tell a quoted text from a bare one. A quote may
    // also open in the middle: x"y z"w is one word, because the blank lies inside the quotes.
    const Case cases[] = {
        {"frames  10", {"frames", "10"}},
        {"\tset X.label \"two words\"", {"set", "X.label", "\"two words\""}},
        {"pos \"Vantor Manager\"/#0", {"pos", "\"Vantor Manager\"/#0"}},
        {"log \"a \\\"b\\\" c\"", {"log", "\"a \\\"b\\\" c\""}},
        {"x\"y z\"w end", {"x\"y z\"w", "end"}},
        {"\"\"", {"\"\""}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(script::splitWords(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::string error;
    // An unclosed quote is an error rather than a word running to the end of the line. In the
    // second text the last quote is escaped, so it does not close anything either.
    EXPECT_FALSE(script::splitWords("log \"never closed", words, error));
    EXPECT_FALSE(script::splitWords("log \"ends in an escape\\\"", words, error));
}

TEST(ScriptWords, UnquoteUndoesQuotesAndEscapes) {
    EXPECT_EQ(script::unquote("\"a \\\"b\\\" \\\\c\""), "a \"b\" \\c");
    EXPECT_EQ(script::unquote("x\"y z\"w"), "xy zw");
    EXPECT_EQ(script::unquote("\"a\\nb\""), "a\nb");
    EXPECT_EQ(script::unquote("C:\\bare"), "C:\\bare");  // no escapes outside quotes
    // True when one pair of quotes spans the whole word. The escaped quote inside does not end it,
    // while in the second word the quotes end before the slash.
    EXPECT_TRUE(script::isQuotedText("\"a \\\" b\""));
    EXPECT_FALSE(script::isQuotedText("\"Vantor Manager\"/#0"));
    EXPECT_EQ(script::quote(script::unquote("\"q\\\"\\\\\"")), "\"q\\\"\\\\\"");
    // Splitting at blanks has torn the brackets apart; the pieces are joined again with one space
    // each. The ) in "b)" is quoted, so it does not close the list, and the ] after it does.
    EXPECT_EQ(script::groupBracketed({"A", "(1,", "2,", "3)", "[a,", "\"b)\"]", "z"}),
              (std::vector<std::string>{"A", "(1, 2, 3)", "[a, \"b)\"]", "z"}));
}

// ---- Checks ---------------------------------------------------------------------------------------

TEST(ScriptCompare, NumbersWithinToleranceElseTextsWithoutQuotes) {
    using Op = script::CompareOp;
    struct Case {
        const char* got;
        Op op;
        const char* want;
        bool holds;
    };
    // The tolerance lies between the first two cases: a difference of 0.00009 is equal and one of
    // 0.0002 is not. The ordering operators use it too, so 5 is not less than 5.00005, yet it is
    // both less-or-equal and greater-or-equal. Bracketed values compare entry by entry, and need
    // the same number of entries and the same kind of bracket.
    const Case cases[] = {
        {"0.1", Op::Equal, "0.10009", true},
        {"0.1", Op::Equal, "0.1002", false},
        {"4", Op::Equal, "4.0", true},  // as numbers, not as texts
        {"10", Op::Greater, "9", true},  // as texts "10" < "9"
        {"5", Op::Less, "5.00005", false},  // equal within the tolerance
        {"5", Op::LessEqual, "5.00005", true},
        {"5", Op::GreaterEqual, "5.00005", true},
        {"5", Op::NotEqual, "5.00005", false},
        {"-1.5", Op::Less, "0", true},
        {"\"00:04\"", Op::Equal, "00:04", true},
        {"\"00:04\"", Op::Equal, "\"00:04\"", true},
        {"\"5\"", Op::Equal, "5", true},  // a text "5" and a bare 5 read the same without quotes
        {"none", Op::Equal, "none", true},
        {"none", Op::NotEqual, "0", true},
        {"\"Hello world\"", Op::Contains, "lo w", true},
        {"\"Hello\"", Op::Contains, "\"ell\"", true},
        {"\"Hello\"", Op::Contains, "Help", false},
        {"abc", Op::Less, "abd", true},
        {"(1, 2, 3)", Op::Equal, "(1,2,3.00005)", true},
        {"(1.9999999, 0, 10)", Op::Equal, "(2, 0, 10)", true},
        {"(1, 2)", Op::Equal, "(1, 2, 3)", false},
        {"(1, 2, 3)", Op::NotEqual, "(1, 2, 4)", true},
        {"[1, 2]", Op::Equal, "(1, 2)", false},
        {"true", Op::Equal, "true", true},
        {"true", Op::Equal, "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::compareAnswer(c.got, c.op, c.want), c.holds) << c.got << " ? " << c.want;
    // A single = is not an operator, so a slip in a script is reported instead of being read as
    // ==.
    EXPECT_FALSE(script::readCompareOp("="));
    EXPECT_EQ(script::readCompareOp("~"), Op::Contains);
}

TEST(ScriptCompare, ExitStatusRules) {
    // The arguments are errors, then failed checks. An error outranks failures: one error and five
    // failures still give 2.
    EXPECT_EQ(script::exitStatus(0, 0), 0);
    EXPECT_EQ(script::exitStatus(0, 3), 1);
    EXPECT_EQ(script::exitStatus(1, 0), 2);
    EXPECT_EQ(script::exitStatus(1, 5), 2);
}

// ---- Names ----------------------------------------------------------------------------------------

TEST(ScriptNames, PathsStepsAndQuotedNames) {
    using script::PathStep;
    struct Case {
        const char* word;
        std::vector<PathStep> path;
    };
    // A step is a name with index -1, or an empty name with a child index. Quoting turns the
    // special characters off, so "#1" in quotes is an object of that name and not the second
    // child.
    const Case cases[] = {
        {"Canvas/Panel5/OkButton", {{"Canvas", -1}, {"Panel5", -1}, {"OkButton", -1}}},
        {"Canvas/#5", {{"Canvas", -1}, {"", 5}}},
        {"\"Vantor Manager\"/#0", {{"Vantor Manager", -1}, {"", 0}}},
        {"\"a/b.c:d\"/\"#1\"", {{"a/b.c:d", -1}, {"#1", -1}}},
        {"Level#2/x", {{"Level#2", -1}, {"x", -1}}},  // # only counts at the start of a step
        {"/Canvas", {{"Canvas", -1}}},
    };
    for (const Case& c : cases) {
        script::ObjectName n;
        std::string error;
        ASSERT_TRUE(script::parseObjectName(c.word, n, error)) << c.word << ": " << error;
        EXPECT_EQ(n.path, c.path) << c.word;
        // A plain path leaves the other ways of naming an object unset; a leftover would send the
        // lookup down the wrong branch.
        EXPECT_TRUE(n.carrierType.empty() && !n.chain && !n.target) << c.word;
    }
    // Refused in turn: an empty last or middle step, # without a number, a list index in a path, @
    // without a type, a quote left open and an empty name.
    for (const char* bad : {"Canvas/", "Canvas//x", "#x", "a/[2]", "@", "@/x", "\"open", ""}) {
        script::ObjectName n;
        std::string error;
        EXPECT_FALSE(script::parseObjectName(bad, n, error)) << bad;
    }
}

TEST(ScriptNames, TargetsAndFieldChains) {
    script::ObjectName carrier;
    std::string error;
    // The type says which object to start from, and the steps after the slash go on from there, so
    // the path holds just the #0.
    ASSERT_TRUE(script::parseObjectName("@UserConsent/#0", carrier, error));
    EXPECT_EQ(carrier.carrierType, "UserConsent");
    EXPECT_EQ(carrier.path, (std::vector<script::PathStep>{{"", 0}}));

    script::FieldChain chain;
    // The index on the type picks an instance and is stored in the target, while an index on a
    // field becomes a step of its own with an empty name.
    ASSERT_TRUE(script::parseFieldChain("Levels[1].panels[2].rewardedVideoText", chain, error)) << error;
    EXPECT_EQ(chain.target.type, "Levels");
    EXPECT_EQ(chain.target.index, 1);
    EXPECT_EQ(chain.steps, (std::vector<script::FieldStep>{{"panels", -1}, {"", 2}, {"rewardedVideoText", -1}}));

    // The part before the colon is an object path with its own quoting, so the blank in the name
    // does not disturb the type or the field after it.
    ASSERT_TRUE(script::parseFieldChain("\"Vantor Manager\"/#0:Door.speed", chain, error)) << error;
    EXPECT_EQ(chain.target.type, "Door");
    ASSERT_TRUE(chain.target.object);
    EXPECT_EQ(chain.target.object->path, (std::vector<script::PathStep>{{"Vantor Manager", -1}, {"", 0}}));

    // The last ':' splits off the type, so the object may itself be a field chain.
    script::TargetName target;
    ASSERT_TRUE(script::parseTargetName("UIManager.fadeHandler.fader:Image", target, error)) << error;
    EXPECT_EQ(target.type, "Image");
    ASSERT_TRUE(target.object && target.object->chain);
    EXPECT_EQ(target.object->chain->target.type, "UIManager");

    // A chain needs a type and at least one field, with no empty part: Type[1] names an instance
    // but no field, and A:B: ends without a type.
    for (const char* bad : {"Type.", "Type[x].a", "Obj:", "Type[1]", "Type.a..b", "A:B:"}) {
        script::FieldChain c;
        EXPECT_FALSE(script::parseFieldChain(bad, c, error)) << bad;
    }
}

// ---- The driver against a small world -------------------------------------------------------------

class DriverTest : public ::testing::Test {
protected:
    // Each test starts from an empty world, whatever ran before it. The log record is cleared as
    // well because the log command searches it, and a line from an earlier test could answer true.
    void SetUp() override {
        engine().reset();
        scenes().reset();
        input().reset();
        log::clearRecord();
        log::setOutputEnabled(false);
        DrvGauge::total = 3;
        DrvGauge::instance = nullptr;
    }
    void TearDown() override {
        // The installed systems work with this fixture's driver, so they are taken out while it
        // still exists.
        removeFrameSystems();
        engine().reset();
        scenes().reset();
        input().reset();
        DrvGauge::instance = nullptr;
        log::setOutputEnabled(true);
    }

    // Canvas / Panel (inactive) / OkButton [gauge "inside"], Canvas / Panel / Label, Canvas / "a.b/c",
    // "Vantor Manager" / Child, Hero [gauge, target -> OkButton, partner -> the inside gauge].
    void buildWorld() {
        // Creation order matters: the roots are #0 Canvas, #1 Vantor Manager and #2 Hero, and
        // under Canvas the inactive Panel comes before the active one of the same name.
        canvas = engine().createObject("Canvas");
        SceneObject* hidden = engine().createObject("Panel", canvas, false);
        ok = engine().createObject("OkButton", hidden);
        secondPanel = engine().createObject("Panel", canvas);
        label = engine().createObject("Label", secondPanel);
        dotted = engine().createObject("a.b/c", canvas);
        vantor = engine().createObject("Vantor Manager");
        child = engine().createObject("Child", vantor);
        hero = engine().createObject("Hero");
        // This gauge comes first in the hierarchy but sits under an inactive parent, while Hero's
        // comes later and is active. The pair tells lookups in hierarchy order, such as
        // DrvGauge[0], from those that prefer an active instance.
        inside = ok->addComponent<DrvGauge>();
        inside->label = "inside";
        gauge = hero->addComponent<DrvGauge>();
        gauge->target = ok;
        gauge->partner = inside;
        hero->transform().setPosition(Vec3(1, 2, 3));
        child->transform().setLocalPosition(Vec3(0, 1, 0));
    }

    std::string line(const std::string& text) { return driver.runLine(text, 1); }

    // Runs lines in order, each against the answer it must give.
    void script(const std::vector<std::pair<std::string, std::string>>& steps) {
        // EXPECT lets the remaining steps run after a mismatch. The steps share one world, so a
        // wrong answer early on can bring about others further down.
        for (const auto& [text, answer] : steps) EXPECT_EQ(line(text), answer) << text;
    }

    Driver driver;
    // Filled by buildWorld and null without it. The objects belong to the engine, so the pointers
    // are of no use after its reset.
    SceneObject *canvas = nullptr, *ok = nullptr, *secondPanel = nullptr, *label = nullptr, *dotted = nullptr,
                *vantor = nullptr, *child = nullptr, *hero = nullptr;
    DrvGauge *inside = nullptr, *gauge = nullptr;
};

TEST_F(DriverTest, ObjectsByPathCarrierAndField) {
    buildWorld();
    // A null here means a well-formed name that finds nothing, which the driver reports apart from
    // an error.
    const std::vector<std::pair<std::string, SceneObject*>> cases = {
        {"Canvas/Panel/OkButton", ok},  // the first Panel wins, inactive as it is
        {"Canvas/Panel/Label", nullptr},  // no backtracking into the second Panel
        {"Canvas/#1/Label", label},
        {"Canvas/\"a.b/c\"", dotted},
        {"\"Vantor Manager\"/#0", child},
        {"#1/Child", child},
        {"Canvas/#9", nullptr},
        {"Nowhere/At/All", nullptr},
        {"@DrvGauge", hero},  // the active instance before the inactive one
        {"@DrvGauge/#0", nullptr},
        {"DrvGauge[0]", ok},  // hierarchy order, inactive included
        {"Hero:DrvGauge", hero},
        {"Canvas:DrvGauge", nullptr},
        {"DrvGauge.target", ok},
        {"DrvGauge.partner", ok},  // a behaviour's object
        {"DrvGauge[0].target", nullptr},
    };
    for (const auto& [word, expected] : cases) {
        SceneObject* found = nullptr;
        std::string error;
        Found f = driver.findObject(word, found, error);
        ASSERT_NE(f, Found::Error) << word << ": " << error;
        EXPECT_EQ(found, expected) << word;
        // The result and the pointer have to agree: Yes comes with an object, and a name that
        // finds nothing leaves the pointer null.
        EXPECT_EQ(f == Found::Yes, expected != nullptr) << word;
    }
    // Names that could not work in any world: unknown types, an unknown field, a number where an
    // object is needed, and a type that is no component.
    for (const char* bad : {"@NoSuchType", "NoSuchType.field", "DrvGauge.nothing", "DrvGauge.count", "@DrvStep"}) {
        SceneObject* found = nullptr;
        std::string error;
        EXPECT_EQ(driver.findObject(bad, found, error), Found::Error) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(DriverTest, PrintedPathsNameTheSameObjectAgain) {
    buildWorld();
    SceneObject* twin = engine().createObject("Hero");  // a namesake root: only #N reaches it
    int checked = 0;
    engine().walk([&](SceneObject* o) {
        // The path uses the name where that leads back to the object, and the child index where an
        // earlier sibling of the same name would be found first.
        std::string path = script::objectPath(o);
        SceneObject* back = nullptr;
        std::string error;
        EXPECT_EQ(driver.findObject(path, back, error), Found::Yes) << path << ": " << error;
        EXPECT_EQ(back, o) << path;
        ++checked;
        return true;
    });
    // Nine objects from buildWorld and the twin; the count shows that the walk reached the
    // inactive ones too.
    EXPECT_EQ(checked, 10);
    EXPECT_EQ(script::objectPath(secondPanel), "Canvas/#1");
    EXPECT_EQ(script::objectPath(child), "\"Vantor Manager\"/Child");
    // The twin is the fourth root, after Canvas, Vantor Manager and the first Hero.
    EXPECT_EQ(script::objectPath(twin), "#3");
    engine().destroy(hero);
    EXPECT_EQ(script::objectPath(twin), "Hero");  // the destroyed namesake no longer counts
    EXPECT_EQ(script::objectPath(hero), "none");
}

TEST_F(DriverTest, PathsGoOnFromAFieldIntoTheChildren) {
    buildWorld();
    // Points the field at an object with children, so a slash after a field has somewhere to go.
    // Of the two list entries, [1] is the Panel that holds Label.
    gauge->target = canvas;
    gauge->panels = {Ref<SceneObject>(ok), Ref<SceneObject>(secondPanel)};
    const std::vector<std::pair<std::string, SceneObject*>> cases = {
        {"DrvGauge.target/#1/Label", label},
        {"DrvGauge.target/Panel/OkButton", ok},
        {"DrvGauge.target/\"a.b/c\"", dotted},
        {"Hero:DrvGauge.target/#1", secondPanel},
        {"DrvGauge.panels[1]/Label", label},
        {"DrvGauge.panels[1]/#0", label},
        {"DrvGauge.target/Nobody", nullptr},
        {"DrvGauge.panels[5]/Label", nullptr},  // no such entry
        {"DrvGauge[0].target/#0", nullptr},     // the field refers to nothing
        {"DrvGauge.panels[1]/Label:SceneObject", label},
    };
    for (const auto& [word, expected] : cases) {
        SceneObject* found = nullptr;
        std::string error;
        Found f = driver.findObject(word, found, error);
        ASSERT_NE(f, Found::Error) << word << ": " << error;
        EXPECT_EQ(found, expected) << word;
    }
    // The commands understand the same names as findObject. The 7 is written along a path through
    // Hero's field and read back as DrvGauge[0], which shows that both ways reach one component.
    script({
        {"active DrvGauge.panels[1]/Label", "ok true"},
        {"get DrvGauge.target/Panel/OkButton:DrvGauge.label", "ok \"inside\""},
        {"set DrvGauge.target/Panel/OkButton:DrvGauge.count 7", "ok"},
        {"get DrvGauge[0].count", "ok 7"},
        {"active DrvGauge.target/@DrvGauge", "error cannot read the name DrvGauge.target/@DrvGauge: @Type does not follow a field"},
        {"active DrvGauge.count/#0", "error the field is a int, not a reference to an object"},
    });
}

TEST_F(DriverTest, ObjectQueriesAndMove) {
    buildWorld();
    // Moving the parent to (0, 5, 0) puts the child, at local (0, 1, 0), at world (0, 6, 0) and
    // leaves its local position alone. A query about a missing object answers none, while a
    // command on one is an error. The second Panel is listed as Canvas/#1, the form that leads
    // back to it.
    script({
        {"active Canvas/Panel/OkButton", "ok false"},
        {"active Hero", "ok true"},
        {"active Nobody", "ok none"},
        {"pos Hero", "ok (1, 2, 3)"},
        {"move \"Vantor Manager\" 0 5 0", "ok"},
        {"pos \"Vantor Manager\"/Child", "ok (0, 6, 0)"},
        {"localpos \"Vantor Manager\"/Child", "ok (0, 1, 0)"},
        {"move Vantor 1 2 3", "error no object Vantor"},
        {"move Hero 1 2", "error usage: move OBJECT X Y Z"},
        {"move Hero (4, 5, 6)", "ok"},
        {"pos Hero", "ok (4, 5, 6)"},
        {"rot Hero", "ok (0, 0, 0)"},
        {"children Canvas", "ok [Canvas/Panel, Canvas/#1, Canvas/\"a.b/c\"]"},
    });
}

TEST_F(DriverTest, FieldsReadAndWrittenThroughTheRegistry) {
    buildWorld();
    // The steps build on each other, so their order matters. Reading something that is not there
    // answers none, writing to it is an error, and an unknown field is an error even behind an
    // entry that does not exist, as with steps[5].nothing. 4294967299 is 2^32 + 3, which cut to 32
    // bits would quietly become 3. A refused write leaves the earlier value, as the reads of
    // speed, count and position show.
    script({
        {"get DrvGauge.speed", "ok 1.5"},
        {"get DrvGauge.exact", "ok 0.1"},
        {"get DrvGauge.label", "ok \"plain\""},  // the first active instance: Hero's
        {"get DrvGauge[0].label", "ok \"inside\""},
        {"get DrvGauge[2].label", "ok none"},
        {"get Hero/Nope:DrvGauge.count", "ok none"},
        {"get DrvGauge.total", "ok 3"},  // static
        {"set DrvGauge.total 4", "ok"},
        {"get DrvGauge.total", "ok 4"},
        {"get DrvGauge.nothing", "error DrvGauge has no field nothing"},
        {"get NoSuchType.x", "error unknown type NoSuchType"},
        {"get DrvGauge.mood", "ok Calm"},
        {"set DrvGauge.mood Angry", "ok"},
        {"get DrvGauge.mood", "ok Angry"},
        {"set DrvGauge.mood 0", "ok"},
        {"get DrvGauge.mood", "ok Calm"},
        {"set DrvGauge.mood Sleepy", "error DrvGauge.mood: Sleepy is not an enumerator of DrvMood (Calm, Angry)"},
        {"set DrvGauge.count 2.5", "error DrvGauge.count: expected an int in -2147483648..2147483647, got 2.5"},
        // Numbers past a field's range are refused with the field and the range; it keeps its value.
        {"set DrvGauge.count 1e300", "error DrvGauge.count: expected an int in -2147483648..2147483647, got 1e+300"},
        {"set DrvGauge.count nan", "error DrvGauge.count: expected an int in -2147483648..2147483647, got nan"},
        {"set DrvGauge.count 4294967299", "error DrvGauge.count: expected an int in -2147483648..2147483647, got 4294967299"},
        {"set DrvGauge.speed 1e39", "error DrvGauge.speed: expected a float in -3.4028235e38..3.4028235e38 (or inf), got 1e+39"},
        {"get DrvGauge.speed", "ok 1.5"},
        {"set DrvGauge.exact 1e39", "ok"},  // a double holds it
        {"set DrvGauge.offset (1e39, 0, 0)",
         "error DrvGauge.offset: expected (x, y, z), got (1e39, 0, 0) (1e39 is past a float's range, -3.4028235e38..3.4028235e38)"},
        {"move Hero 1e39 0 0", "error move: 1e39 is past a float's range, -3.4028235e38..3.4028235e38"},
        {"pos Hero", "ok (1, 2, 3)"},
        {"get DrvGauge.count", "ok 0"},
        {"set DrvGauge.label \"say \\\"hi\\\"\"", "ok"},
        {"get DrvGauge.label", "ok \"say \\\"hi\\\"\""},
        {"set DrvGauge.offset (1, 2.5, -3)", "ok"},
        {"get DrvGauge.offset", "ok (1, 2.5, -3)"},
        {"set DrvGauge.offset (1, 2)", "error DrvGauge.offset: expected (x, y, z), got (1, 2)"},
        {"set DrvGauge.numbers [4, 5]", "ok"},
        {"get DrvGauge.numbers", "ok [4, 5]"},
        {"set DrvGauge.names [\"a, b\", c]", "ok"},
        {"get DrvGauge.names", "ok [\"a, b\", \"c\"]"},
        {"set DrvGauge.numbers [4, x]", "error DrvGauge.numbers: [1]: expected a whole number, got x"},
        {"set DrvGauge.steps[1].count 4", "ok"},
        {"get DrvGauge.steps", "ok [{count: 0, weight: 0.5}, {count: 4, weight: 0.5}]"},
        {"get DrvGauge.steps[1].weight", "ok 0.5"},
        {"get DrvGauge.steps[5].count", "ok none"},
        {"get DrvGauge.steps[5].nothing", "error DrvStep has no field nothing"},
        {"set DrvGauge.steps[5].count 1", "error DrvGauge.steps[5].count names nothing"},
        {"get DrvGauge.count[0]", "error count is not a list"},
        {"get DrvGauge.target", "ok Canvas/Panel/OkButton"},
        {"get DrvGauge.target.name", "ok \"OkButton\""},
        {"get DrvGauge.partner.label", "ok \"inside\""},
        {"set DrvGauge.target \"Vantor Manager\"/#0", "ok"},
        {"get DrvGauge.target", "ok \"Vantor Manager\"/Child"},
        {"set DrvGauge.target Nobody", "error DrvGauge.target: no object Nobody"},
        {"set DrvGauge.partner Canvas", "error DrvGauge.partner: Canvas has no DrvGauge"},
        {"set DrvGauge.target none", "ok"},
        {"get DrvGauge.target", "ok none"},
        {"get DrvGauge.target.name", "ok none"},
        {"get DrvGauge.target.nothing", "error SceneObject has no field nothing"},
        {"get Hero:SceneObject.name", "ok \"Hero\""},
        {"set Hero:SceneObject.tag Player", "ok"},
        {"get Hero:SceneObject.tag", "ok \"Player\""},
    });
    // Looks at the C++ objects themselves: the writes reached Hero's gauge, and the inactive one
    // still has its own label.
    EXPECT_EQ(gauge->steps[1].count, 4);
    EXPECT_EQ(inside->label, "inside");
}

TEST_F(DriverTest, TargetsCallsAndTimedCalls) {
    buildWorld();
    // The first two calls add up to 5, and the refused ones must not change that. Arguments are
    // checked for number and type before the method runs. The setEnabled and setActive steps
    // change the world for the queries after them.
    script({
        {"call DrvGauge add 2", "ok 2"},
        {"call DrvGauge add 3", "ok 5"},
        {"call DrvGauge add", "error add: missing argument 1"},
        {"call DrvGauge add 1 2", "error add takes 1 argument(s), got 2"},
        {"call DrvGauge add x", "error argument 1 of add: expected a whole number, got x"},
        {"call DrvGauge setMood Angry", "ok"},
        {"call DrvGauge aim Canvas/#1/Label", "ok"},
        {"call DrvGauge twice 4", "ok 8"},  // static
        {"call DrvGauge nope", "error DrvGauge has no method nope"},
        {"call Hero/Nope:DrvGauge add 1", "error no Hero/Nope:DrvGauge to call add on"},
        {"call NoSuchType add 1", "error unknown type NoSuchType"},
        {"enabled DrvGauge[0]", "ok true"},
        {"call DrvGauge[0] setEnabled false", "ok"},  // a method of a base type
        {"enabled DrvGauge[0]", "ok false"},
        {"enabled Canvas:DrvGauge", "ok none"},
        {"call Canvas/Panel:SceneObject setActive true", "ok"},
        {"active Canvas/Panel/OkButton", "ok true"},
        {"invoking DrvGauge ping", "ok 0"},
        {"invoking DrvGauge pong", "error DrvGauge has no method pong"},
        {"invoking Canvas:DrvGauge ping", "ok none"},
    });
    // Still 5 after the calls with a missing, an extra and an unreadable argument, so none of
    // those reached add.
    EXPECT_EQ(gauge->count, 5);
    EXPECT_EQ(gauge->mood, DrvMood::Angry);
    EXPECT_EQ(gauge->target.get(), label);
    // No frame runs between these lines, so neither call comes due and both are still counted.
    gauge->invoke("ping", 5);
    gauge->invoke("ping", 6);
    EXPECT_EQ(line("invoking Hero:DrvGauge ping"), "ok 2");
    // The registered singleton wins over the first live instance.
    DrvGauge::instance = inside;
    EXPECT_EQ(line("get DrvGauge.label"), "ok \"inside\"");
    // The singleton is now the inside gauge, whose partner is empty. Going on through an empty
    // reference answers none rather than an error.
    EXPECT_EQ(line("get DrvGauge.partner.partner"), "ok none");
}

TEST_F(DriverTest, RunCountsExpectsAndGoesOnAfterErrors) {
    std::istringstream in(
        "# a comment, then an empty line\n"
        "\n"
        "expect scene == -1\n"
        "expect scene == 3\n"
        "bogus 1\n"
        "expect frames 1 == 0\n"
        "  frames 2\n"
        "expect time frame == 2\n"
        "print scenename\n");
    std::ostringstream out;
    // The status is 2 because of the errors. The unknown command counts as an error, while the
    // expect that could not be made also counts as a failed check.
    EXPECT_EQ(driver.run(in, out), 2);
    EXPECT_EQ(out.str(),
              "pass\n"
              "FAIL line 4: expect scene == 3 (got -1)\n"
              "error unknown command bogus\n"
              "error frames does not answer a value\n"
              "ok\n"
              "pass\n"
              "ok \"\"\n"
              "2 passed, 2 failed\n");
}

// A command set registered from another file, as the UI and service commands are.
const bool kEchoCommands = Driver::addCommandSet([](Driver& d) {
    // Answers its arguments joined by blanks, which makes it possible to test how expect splits
    // and compares words without any world.
    d.addQuery("echo", [](Driver&, const Driver::Args& a) { return Answer::value(script::joinWords(a)); });
});

TEST_F(DriverTest, RegisteredCommandSetsJoinEveryDriver) {
    // The set is added while the program's statics are initialised, before any test creates a
    // driver.
    ASSERT_TRUE(kEchoCommands);
    Driver fresh;
    EXPECT_TRUE(fresh.isQuery("echo"));
    EXPECT_EQ(fresh.runLine("expect echo (1, 2) == (1, 2)", 1), "pass");
    // Adding a name again replaces the earlier entry, kind included: scene was a query and is now
    // a command, so expect can no longer use it.
    fresh.addCommand("scene", [](Driver&, const Driver::Args&) { return Answer::error("replaced"); });
    EXPECT_EQ(fresh.runLine("scene", 2), "error replaced");
    EXPECT_EQ(fresh.runLine("expect scene == 0", 3), "error scene does not answer a value");
}

TEST_F(DriverTest, ExitStatusOneForFailsAndQuitEndsTheRun) {
    std::istringstream in("expect timescale == 1\nexpect timescale > 1\nquit\nbogus\n");
    std::ostringstream out;
    // The line after quit is not run: it would be an unknown command and raise the status from 1
    // to 2.
    EXPECT_EQ(driver.run(in, out), 1);
    EXPECT_EQ(out.str(), "pass\nFAIL line 2: expect timescale > 1 (got 1)\nok\n1 passed, 1 failed\n");
}

TEST_F(DriverTest, EveryWhitespaceCharacterIsABlank) {
    // Lines of nothing but whitespace are skipped, whatever the whitespace; around and between
    // words every kind separates alike.
    for (const char* blank : {"\v", "\f", " \v\f\t\r", "\f# a comment"}) EXPECT_EQ(line(blank), "") << blank;
    EXPECT_EQ(line("\vexpect\ftimescale\v==\t1\f"), "pass");
    std::istringstream in("\v\n\f\n\v\f\r\nexpect timescale == 1\n");
    std::ostringstream out;
    EXPECT_EQ(driver.run(in, out), 0);
    // Just one check is in this input. The other pass comes from the single line run before it,
    // because a driver keeps counting from one call to the next.
    EXPECT_EQ(out.str(), "pass\n2 passed, 0 failed\n");
}

TEST_F(DriverTest, AnOverlongLineIsRefusedAndTheRunGoesOn) {
    // This text fills a whole line by itself. With "log " before it the line is 4 bytes too long,
    // and with 4 bytes cut off it is exactly at the limit and is accepted. The last line has no
    // line break and still has to run.
    std::string text(script::kMaxLineBytes, 'x');
    std::istringstream in("log " + text + "\nlog " + text.substr(4) + "\nexpect timescale == 1");
    std::ostringstream out;
    EXPECT_EQ(driver.run(in, out), 2);
    EXPECT_EQ(out.str(), "error line 1 is longer than 1048576 bytes, the most a script line holds; skipped\n"
                         "ok false\npass\n1 passed, 0 failed\n");
    EXPECT_EQ(line("log " + text), "error line 1 is longer than 1048576 bytes, the most a script line holds; skipped");
}

TEST_F(DriverTest, AnswerQuotesAnyAnswerAndNestsOnlySoDeep) {
    // answer turns the full reply of another command into a text, errors included, so a script can
    // check an expected error without it counting against the run. Each further level escapes the
    // quotes once more.
    script({
        {"answer frames x", "ok \"error frames takes a whole number 0..100000000\""},
        {"answer timescale", "ok \"ok 1\""},
        {"answer", "error usage: answer COMMAND [ARG ...]"},
        {"expect answer bogus == \"error unknown command bogus\"", "pass"},
        {"answer print answer timescale", "ok \"ok \\\"ok 1\\\"\""},
    });
    EXPECT_EQ(driver.errors(), 1);  // the usage error only: the answers it quotes do not count
    std::string nested;
    // 50000 times 13 characters is 650000 bytes, below the limit for a line, so it is the nesting
    // limit that answers here. Without that limit, input like this could use up the stack.
    for (int i = 0; i < 50000; ++i) nested += "answer print ";
    EXPECT_NE(line(nested + "timescale").find("answer nests at most 8 deep"), std::string::npos);
}

TEST_F(DriverTest, NamesNestOnlySoDeep) {
    // Each ':' nests a name once more; past the limit the name is refused before any is read.
    std::string deep;
    // This stays within the line length as well; the colons are counted before the name is taken
    // apart.
    for (int i = 0; i < 100000; ++i) deep += "a:";
    EXPECT_EQ(line("get " + deep + "T.f"), "error a name holds at most 16 ':', got 100000");
    EXPECT_EQ(line("active " + std::string(100000, ':')), "error a name holds at most 16 ':', got 100000");
    EXPECT_EQ(line("active \"" + std::string(100000, ':') + "\""), "ok none");  // quoted, one plain name
}

TEST_F(DriverTest, UntilRunsJustTheFramesItNeeds) {
    // One frame is 1/60 s: 0.1 s allows six frames, from 3 to 9, and running 0.5 s adds 30 to make
    // 39. Running 1 s at half time scale still takes 60 frames, because the length is measured in
    // real time, so the count ends at 99, which is 1.65 s.
    script({
        {"until time frame >= 3", "pass"},
        {"time frame", "ok 3"},
        {"until time frame == 3", "pass"},  // already holds: no frame
        {"time frame", "ok 3"},
        {"until time frame > 100 within 0.1", "FAIL line 1: until time frame > 100 within 0.1 (got 9)"},
        {"until time frame > 100 within x", "error within takes a number of seconds 0..604800, got x"},
        // Past a week of frames is refused before any frame runs, not failed at once.
        {"until time frame > 100 within 1e308", "error within takes a number of seconds 0..604800, got 1e308"},
        {"run 1e300", "error run takes a number of seconds 0..604800 (at most 100000000 frames), got 1e300"},
        {"run nan", "error run takes a number of seconds 0..604800 (at most 100000000 frames), got nan"},
        {"until time frame >", "error usage: until QUERY OP VALUE [within SECONDS]"},
        {"run 0.5", "ok"},
        {"time frame", "ok 39"},
        {"timescale 0.5", "ok"},
        {"run 1", "ok"},
        {"time frame", "ok 99"},
        {"expect time real == 1.65", "pass"},
        {"expect time game == 1.15", "pass"},  // 0.65 s at full speed, then 1 s at half
    });
    // The two untils that held and the two expects on time; commands that answer ok are not
    // checks.
    EXPECT_EQ(driver.passed(), 4);
    // One until that ran out of time and three that were refused. The two refused run lines are
    // errors but not checks, so they are missing here.
    EXPECT_EQ(driver.failed(), 4);  // a check that cannot be made counts as failed too
    // The script leaves the engine's time scale at a half.
    engine().setTimeScale(1);
}

TEST_F(DriverTest, InputArrivesInTheNextFramesInputPhase) {
    // Puts the driver into the frame loop; the frames run by the script then deliver its key and
    // axis input.
    installFrameSystems(driver);
    auto* watch = engine().createObject("Watch")->addComponent<drvtest::DrvKeyWatch>();
    // A frame before any input gives the watch an empty first entry to compare with.
    line("frames 1");
    script({
        {"key down Space", "ok"},
        {"key up space", "ok"},  // names ignore case
        {"axis Horizontal 0.5", "ok"},
        {"axis Horizontal 0", "ok"},
        {"key down NoSuchKey", "error unknown key NoSuchKey"},
        {"axis Sideways 1", "error unknown axis Sideways"},
        {"key sideways Space", "error usage: key down|up NAME"},
    });
    // One entry for the frame above and one for each of the four accepted commands, which run a
    // frame apiece; the three refused ones run none. The press shows "down" and "held" together,
    // the release just "up", and an axis back at 0 leaves an empty entry.
    EXPECT_EQ(watch->seen, (std::vector<std::string>{"", "down held ", "up ", "h=0.500000", ""}));
}

TEST_F(DriverTest, StoreValuesKeepTheirTypes) {
    // Writing a key again replaces its type with its value: Coins goes from 12 to "12".
    // 99999999999 is a whole number but too large for a 32-bit int, and after the refused float
    // Volume still holds 0.1.
    script({
        {"store get Coins", "ok none"},
        {"store set Coins int 12", "ok"},
        {"store get Coins", "ok 12"},
        {"store set Volume float 0.1", "ok"},
        {"store get Volume", "ok 0.1"},
        {"store set Name string \"Ada \\\"the\\\" first\"", "ok"},
        {"store get Name", "ok \"Ada \\\"the\\\" first\""},
        {"store set Coins string 12", "ok"},
        {"store get Coins", "ok \"12\""},
        {"store set Coins int 1.5", "error store set int takes a whole number, got 1.5"},
        {"store set Coins int 99999999999", "error store set int takes a whole number, got 99999999999"},
        {"store set Volume float 1e39", "error store set float takes a float -3.4028235e38..3.4028235e38, got 1e39"},
        {"store get Volume", "ok 0.1"},
        {"store delete Coins", "ok"},
        {"store get Coins", "ok none"},
        {"store put Coins", "error usage: store get KEY | store set KEY int|float|string VALUE | store delete KEY"},
    });
    // The store is shared by the whole process and not reset by the fixture, so the keys written
    // here are removed.
    prefs().deleteAll();
}

TEST_F(DriverTest, ClockTimescaleAndLog) {
    // Fixes the clock at a known moment, so that the printed times can be compared exactly.
    ASSERT_TRUE(wallClock().setFromIso("2026-03-15T10:00:00Z"));
    // Times are printed in UTC, so midnight at +01:00 becomes 23:00 of the day before. 31536000 s
    // is 365 days, which lands on the same date a year later. A refused step leaves the clock
    // where it was, as the reading after the two large ones shows.
    script({
        {"clock", "ok \"2026-03-15T10:00:00Z\""},
        {"clock add 90", "ok"},
        {"clock", "ok \"2026-03-15T10:01:30Z\""},
        {"clock set 2026-01-01T00:00:00+01:00", "ok"},
        {"clock", "ok \"2025-12-31T23:00:00Z\""},
        {"clock set yesterday", "error cannot read the time yesterday (YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM])"},
        // The clock stays on the calendar it prints.
        {"clock add 1e308", "error clock add 1e308 would take the clock past the years 1..9999"},
        {"clock add -1e11", "error clock add -1e11 would take the clock past the years 1..9999"},
        {"clock", "ok \"2025-12-31T23:00:00Z\""},
        {"clock add 31536000", "ok"},
        {"clock", "ok \"2026-12-31T23:00:00Z\""},
        {"timescale 0", "ok"},
        {"timescale", "ok 0"},
        {"timescale -1", "error usage: timescale [VALUE 0..100]"},
        {"timescale 1e21", "error usage: timescale [VALUE 0..100]"},
        {"log written by the test", "ok false"},
    });
    // The same query answered false a few steps earlier, so the true that follows comes from this
    // line.
    log::info("a line written by the test");
    EXPECT_EQ(line("log written by the test"), "ok true");
    // Quoted text keeps both blanks, and the logged line has just one there, so it is not found.
    EXPECT_EQ(line("log \"line  written\""), "ok false");
    // Clock and time scale belong to the process, so both go back to normal for the tests that
    // follow.
    wallClock().useSystemClock();
    engine().setTimeScale(1);
}

// ---- Loading scenes --------------------------------------------------------------------------------

// A content folder of its own in the temporary folder, removed at the end.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("vorthane-driver-" + std::to_string(getpid()) + "-" + name)) {
        // Removes what an earlier run with the same process id and name may have left, so no old
        // file is read as content.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative) << text;
    }

private:
    fs::path path_;
};

TEST_F(DriverTest, LoadWaitsForTheNewScenesFirstFrame) {
    TempDir content("content");
    // The third scene's file is valid JSON but names a component type that is not registered, so
    // its load has to fail after parsing.
    content.write("scenes/catalogue.json",
                  R"({"scenes": [{"index": 0, "name": "First", "file": "scenes/a.json"},
                                 {"index": 1, "name": "Second", "file": "scenes/b.json"},
                                 {"index": 2, "name": "Broken", "file": "scenes/broken.json"}]})");
    content.write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    content.write("scenes/b.json", R"({"objects": [{"name": "B", "components": [{"type": "DrvGauge"}]}]})");
    content.write("scenes/broken.json", R"({"objects": [{"name": "B", "components": [{"type": "NoType"}]}]})");
    ASSERT_TRUE(scenes().init(content.path().string()));
    installFrameSystems(driver);
    ASSERT_TRUE(scenes().loadNow(0));
    // Scenes can be given by index or by name. load answers once the new scene's first frame has
    // run, so start has been called and the old scene's objects are gone. After both refused loads
    // scene 0 is still the active one.
    script({
        {"load 1", "ok"},
        {"scene", "ok 1"},
        {"scenename", "ok \"Second\""},
        {"get DrvGauge.starts", "ok 1"},  // its first frame ran, once
        {"active A", "ok none"},
        {"load First", "ok"},
        {"scene", "ok 0"},
        {"load 7", "error no scene 7 in the catalogue"},
        {"load Broken", "error scene Broken failed to load: " + (content.path() / "scenes/broken.json").string() +
                            ": /objects/0/components/0/type: unknown component type \"NoType\""},
        {"scene", "ok 0"},
    });
    // Guards against load waiting out a long limit for a scene that can no longer arrive.
    EXPECT_LT(engine().time().frameCount, 10);  // a refused file gives up at once
}

TEST_F(DriverTest, RefusedLoadsAndSpawnsNameTheFileAndPlace) {
    TempDir content("hostile");
    content.write("scenes/catalogue.json",
                  R"({"scenes": [{"index": 0, "name": "First", "file": "scenes/a.json"},
                                 {"index": 1, "name": "Huge", "file": "scenes/huge.json"}]})");
    content.write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    // A number beyond double range, on line 2 at column 44.
    const std::string huge = "{\"objects\": [\n  {\"name\": \"B\", \"transform\": {\"position\": [1e400, 0, 0]}}]}";
    content.write("scenes/huge.json", huge);
    ASSERT_TRUE(scenes().init(content.path().string()));
    installFrameSystems(driver);
    ASSERT_TRUE(scenes().loadNow(0));
    const std::string file = (content.path() / "scenes/huge.json").string();
    const std::string where = file + ": line 2, column 44: number out of range";
    // rfind with position 0 matches at the start of the text alone, so this checks the beginning
    // of the message and leaves open what the JSON reader adds after it.
    EXPECT_EQ(line("load Huge").rfind("error scene Huge failed to load: " + where, 0), 0u) << line("load Huge");
    EXPECT_EQ(line("spawn scenes/huge.json").rfind("error " + where, 0), 0u) << line("spawn scenes/huge.json");
    // A file that cannot be opened has a message of its own, without a place in the file.
    EXPECT_EQ(line("spawn scenes/none.json"), "error cannot read " + (content.path() / "scenes/none.json").string());
    EXPECT_EQ(line("scene"), "ok 0");
    // The refused file must leave the running scene untouched: the old object is still there and
    // nothing of the new one was created.
    EXPECT_NE(engine().find("A"), nullptr);
    EXPECT_EQ(engine().find("B"), nullptr);
}

// ---- Start-up -------------------------------------------------------------------------------------

TEST(AppOptions, ReadsTheCommandLine) {
    AppOptions o;
    std::string error;
    // Mixes both forms, an option followed by its value and --name=value, with flags that take
    // none.
    ASSERT_TRUE(parseAppOptions({"--headless", "--script", "s.vps", "--data-dir=/tmp/x", "--seed", "7", "--frame-dt",
                                 "0.02", "--clock", "2026-03-15T10:00:00Z", "--fresh-data", "--content", "c"},
                                o, error))
        << error;
    EXPECT_TRUE(o.headless && o.freshData);
    EXPECT_EQ(o.script, "s.vps");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frameDt, 0.02);
    EXPECT_EQ(o.clock, "2026-03-15T10:00:00Z");
    EXPECT_EQ(o.contentDir, "c");
    // The same options object is used again without arguments. The defaults come back, so parsing
    // starts afresh and does not keep values from the call before.
    ASSERT_TRUE(parseAppOptions({}, o, error));
    EXPECT_EQ(o.script, "-");
    EXPECT_NEAR(o.frameDt, 1.0 / 60.0, 1e-15);
    // Covers signs and trailing characters in numbers, a frame time of 0 or nan, missing or empty
    // values, a value given to a flag, an unknown option, a bare word, and window sizes that are
    // malformed or outside 64..8192. 63 and 8193 lie just past the two limits.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--seed", "-1"}, {"--seed", "7x"}, {"--frame-dt", "0"}, {"--frame-dt", "nan"}, {"--script"},
             {"--data-dir="}, {"--headless=yes"}, {"--window"}, {"script.vps"}, {"--window-size", "1920"},
             {"--window-size", "0x720"}, {"--window-size", "1280x-720"}, {"--window-size", "1280x720x3"},
             {"--window-size", "63x720"}, {"--window-size", "1280x8193"}, {"--window-size", "+800x1280"}}) {
        EXPECT_FALSE(parseAppOptions(bad, o, error)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(AppOptions, TheWindowSizeIsWidthByHeight) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parseAppOptions({}, o, error));
    EXPECT_EQ(std::pair(o.width, o.height), std::pair(1280, 720));
    // Both x and X separate the numbers, and the limits 64 and 8192 are themselves allowed.
    for (auto [word, w, h] : {std::tuple{"800x1280", 800, 1280}, {"1920X1080", 1920, 1080}, {"64x8192", 64, 8192}}) {
        ASSERT_TRUE(parseAppOptions({std::string("--window-size=") + word}, o, error)) << error;
        EXPECT_EQ(std::pair(o.width, o.height), std::pair(w, h)) << word;
    }
}

// Runs the real executable with `args`, feeding `input`; returns its exit status and stdout.
int runBinary(const std::string& args, const std::string& input, std::string& out) {
    // Each run gets its own script file, which is removed together with the folder on return.
    TempDir scratch("run");
    scratch.write("in.vps", input);
    std::string cmd = std::string(VORTHANE_BINARY) + " " + args + " --script " + (scratch.path() / "in.vps").string() +
                      " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    // Drops the output of an earlier run, since callers pass the same string several times.
    out.clear();
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Waits for the child to end. The output has been read to its end by now, so the child cannot
    // be stuck writing to a full pipe.
    int status = pclose(p);
    // A child ended by a signal has no exit status and gives -1, which none of the tests accept.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The headless screen takes the size asked for: from the command line, then from `window`.
TEST(AppBinary, TheHeadlessScreenTakesTheWindowSize) {
    TempDir data("bin-size-data");
    const std::string common = "--headless --data-dir " + data.path().string() + " --fresh-data";
    std::string out;
    // Both checks pass, and the status is still 2 because the last line asks for 10 by 10, below
    // the smallest size. The canvas scale changes from 0.6666667 to 1 after the window command, so
    // a new size takes effect during the run.
    EXPECT_EQ(runBinary(common + " --window-size 800x1280",
                        "expect call Canvas scaleFactor == 0.6666667\nwindow 1920 1080\n"
                        "expect call Canvas scaleFactor == 1\nwindow 10 10\n",
                        out),
              2)
        << out;
    EXPECT_EQ(out,
              "pass\nok\npass\nerror window takes whole pixels 64..8192 each way\n2 passed, 0 failed\n");
}

TEST(AppBinary, ExitStatusAndStartUpFailures) {
    TempDir data("bin-data");
    // The runs share one data folder, and --fresh-data empties it at each start, so no run sees
    // the state of the one before.
    const std::string common = "--headless --seed 7 --data-dir " + data.path().string() + " --fresh-data";
    std::string out;
    EXPECT_EQ(runBinary(common + " --clock 2026-03-15T10:00:00Z", "expect scene == 0\nclock\n", out), 0);
    EXPECT_EQ(out, "pass\nok \"2026-03-15T10:00:00Z\"\n1 passed, 0 failed\n");
    // A failed check gives 1, while a command that cannot be read gives 2 on the next line.
    EXPECT_EQ(runBinary(common, "expect scene == 1\n", out), 1);
    EXPECT_EQ(runBinary(common, "frames x\n", out), 2);
    EXPECT_EQ(runBinary(common + " --clock half-past-ten", "", out), 2);
    // Not even the closing summary is printed, which tells a refused start from a run with an
    // empty script.
    EXPECT_EQ(out, "");  // refused before any command ran
    EXPECT_EQ(runBinary(common + " --no-such-option", "", out), 2);
    EXPECT_EQ(runBinary(common + " --settings " + (data.path() / "none.json").string(), "", out), 2);
    // From here on the folder holds a foreign file, so the options that worked above now stop the
    // start with 2, and the file is left alone.
    data.write("mine.txt", "x");
    EXPECT_EQ(runBinary(common, "", out), 2);
    EXPECT_TRUE(fs::exists(data.path() / "mine.txt"));
}

TEST(AppBinary, ASceneZeroItCannotReadExitsTwoNamingTheFileAndPlace) {
    TempDir data("bin-hostile-data");
    TempDir content("bin-hostile-content");
    content.write("scenes/catalogue.json", R"({"scenes": [{"index": 0, "name": "Zero", "file": "scenes/zero.json"}]})");
    // The number is too large for a double. Column 55, expected below, is where its minus sign
    // stands.
    content.write("scenes/zero.json", R"({"objects": [{"name": "A", "transform": {"scale": [1, -1e400, 1]}}]})");
    // Here standard error is joined to the output because the message under test is written there.
    // The script is empty, so the exit status comes from the start-up alone.
    std::string cmd = std::string(VORTHANE_BINARY) + " --headless --data-dir " + data.path().string() +
                      " --content " + content.path().string() + " --script /dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    // Tells a normal exit from an end by signal, as an uncaught exception would cause.
    ASSERT_TRUE(WIFEXITED(status)) << "the game must not abort: " << out;
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("vorthane: cannot load scene 0: " + (content.path() / "scenes/zero.json").string() +
                       ": line 1, column 55: number out of range"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace vp
