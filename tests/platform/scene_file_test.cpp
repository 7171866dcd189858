// Scene files: values through the registry, references, templates, refusals with locations, and
// the catalogue's loads (sync, async, last request wins, persistent objects).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/layers.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace vp {

// VP_REGISTER below lists these names, so a file writes "Chasing" for the value; a name outside
// the list, such as "Sleepy", is refused as not an enumerator.
enum class ProbeMood { Calm, Alert, Chasing };

// Used as a list element, so a reference has to resolve inside a struct inside a list; a bad one
// is located down to its entry, as in fields/steps/0/marker.
struct ProbeStep {
    int id = 0;
    float wait = 0;
    Ref<SceneObject> marker;
};

// Carries the kinds of value the tests write in scene files, plus two methods for event calls to
// reach. Its hooks write to a shared trace, so a test can check which objects woke, in what order,
// and what they could see at that moment.
class SceneProbe : public Behaviour {
public:
    std::string label;
    int count = 0;
    float speed = 1;
    bool flag = false;
    bool persistent = false;
    ProbeMood mood = ProbeMood::Calm;
    Vec3 offset{0, 0, 0};
    // A file gives a turn as three numbers, as in [0, 180, 0], not as the four held here.
    Quat turn{1, 0, 0, 0};
    Color tint;
    Curve ramp;
    std::vector<int> numbers;
    std::vector<ProbeStep> steps;
    Ref<SceneObject> target;
    // The file names an object and the reference lands on that object's SceneProbe; naming an
    // object that has none is refused, as "B" is in the malformed cases.
    Ref<SceneProbe> probe;
    std::vector<Ref<SceneObject>> others;
    SceneEvent onUse;
    // Static, so it outlives the objects that write to it and would carry entries from one test
    // into the next; SetUp empties it.
    static inline std::vector<std::string> trace;
    // The label in the trace comes from the file, so the entry also shows that field values are in
    // place before this hook runs.
    void awake() {
        // Every object of the scene is findable before the first hook runs.
        trace.push_back("awake " + label + (engine().find("Manager") ? " +manager" : ""));
        // Persistence is asked for here because the flag has been read from the file by now, and
        // the object has to be marked before the next load replaces the scene.
        if (persistent) engine().dontDestroyOnLoad(object());
    }
    void onDestroy() { trace.push_back("destroy " + label); }
    void bump(int by) { count += by; }
    // Not registered below, so a scene file cannot set it; a non-null value proves that pick was
    // called.
    Ref<SceneObject> picked;
    void pick(Ref<SceneObject> o) { picked = o; }
};

VP_REGISTER(ProbeMood) { type.VP_ENUM(Calm).VP_ENUM(Alert).VP_ENUM(Chasing); }
VP_REGISTER(ProbeStep) { type.VP_FIELD(id).VP_FIELD(wait).VP_FIELD(marker); }
// Only what is listed here can be named in a file: an unlisted field is refused with "no field"
// and an unlisted method in an event call with "no method". A new member that tests write from
// JSON has to be added here too.
VP_REGISTER(SceneProbe) {
    type.base<Behaviour>()
        .VP_FIELD(label).VP_FIELD(count).VP_FIELD(speed).VP_FIELD(flag).VP_FIELD(persistent).VP_FIELD(mood)
        .VP_FIELD(offset).VP_FIELD(turn).VP_FIELD(tint).VP_FIELD(ramp).VP_FIELD(numbers).VP_FIELD(steps)
        .VP_FIELD(target).VP_FIELD(probe).VP_FIELD(others).VP_FIELD(onUse).VP_METHOD(bump).VP_METHOD(pick);
}

namespace {

using nlohmann::json;

// The engine, resources and scene catalogue are process-wide, so each test starts and ends by
// resetting them. Tests then either build a document directly with build(), or go through scenes()
// and the fixture catalogue.
class SceneFileTest : public ::testing::Test {
protected:
    // The trace and the log record are cleared after the resets, so anything the resets add to
    // them does not reach the test. Switching output off leaves the record working, which is what
    // log::contains reads.
    void SetUp() override {
        engine().reset();
        resources().clear();
        scenes().reset();
        log::clearRecord();
        log::setOutputEnabled(false);
        SceneProbe::trace.clear();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // catalogue.
        ASSERT_TRUE(scenes().init(VORTHANE_FIXTURES_DIR "/content"));
    }
    void TearDown() override {
        engine().reset();
        resources().clear();
        scenes().reset();
        log::setOutputEnabled(true);
    }
    // Builds a scene document into the world as a load would.
    bool build(const std::string& text, SceneError& error) {
        json doc;
        // Both steps fill in error themselves, so a false result comes with file, location and
        // reason, whether the text or its content was at fault.
        if (!parseSceneJson(text, "test.json", doc, error)) return false;
        std::vector<SceneObject*> roots;
        // A refusal returns before any root is adopted, so the engine's list of roots stays as it
        // was.
        if (!buildScene(doc, "test.json", roots, error)) return false;
        // All roots are adopted before any is activated. Adopting and activating one at a time
        // would let an early awake() miss objects that stand later in the file.
        for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
        engine().activateRoots(roots);
        return true;
    }
};

// One document covers each kind of field. References appear both as a plain string and as {"ref":
// ...}, and "Marker" stands before the object that refers to it while "Probe" refers to itself.
TEST_F(SceneFileTest, FieldValuesOfEveryKindReachTheBehaviour) {
    SceneError error;
    ASSERT_TRUE(build(R"({"objects": [
      {"name": "Marker", "layer": "Character Body"},
      {"name": "Probe", "tag": "Enemy", "layer": "UI", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "SceneProbe", "fields": {
         "label": "p", "count": 3, "speed": 2.5, "flag": true, "mood": "Chasing", "offset": [1, 0, -1],
         "turn": [0, 180, 0], "tint": "#F28C28", "ramp": [[0, 0], [1, 10, 0, 0]], "numbers": [4, 5, 6],
         "steps": [{"id": 1, "wait": 0.5, "marker": "Marker"}, {"id": 2}],
         "target": {"ref": "Marker"}, "probe": "Probe", "others": [null, "Marker"],
         "onUse": [{"target": "Probe", "component": "SceneProbe", "method": "bump", "arg": 7},
                   {"target": "Marker", "method": "setActive", "arg": false}]}}]}]})", error))
        << error.text();
    SceneObject* o = engine().find("Probe");
    ASSERT_NE(o, nullptr);
    auto* p = o->getComponent<SceneProbe>();
    EXPECT_EQ(o->tag, "Enemy");
    EXPECT_EQ(o->layer, 5);
    EXPECT_EQ(engine().find("Marker")->layer, kLayerCharacterBody) << "the game's layers by name too";
    // Rotations are written in degrees: a quarter turn about y brings the forward axis onto +x.
    EXPECT_NEAR(o->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->mood, ProbeMood::Chasing);
    // Hex colours map each pair of digits to 0..1: F2 is 242, and 242 / 255 is about 0.949.
    EXPECT_NEAR(p->tint.r, 0xF2 / 255.0f, 1e-6);
    // The second key, [1, 10, 0, 0], puts the value 10 at time 1.
    EXPECT_FLOAT_EQ(p->ramp.evaluate(1), 10);
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5, 6}));
    ASSERT_EQ(p->steps.size(), 2u);
    EXPECT_EQ(p->steps[0].marker.get(), engine().find("Marker"));
    EXPECT_EQ(p->target.get(), engine().find("Marker"));
    EXPECT_EQ(p->probe.get(), p);
    // A null entry keeps its place in the list as an empty reference; dropping it would move
    // "Marker" to index 0.
    EXPECT_EQ(p->others[0].get(), nullptr);
    // Runs both calls from the file in their order: bump(7) takes count from 3 to 10, then
    // setActive(false) acts on Marker.
    p->onUse.invoke();
    EXPECT_EQ(p->count, 10);
    EXPECT_EQ(engine().find("Marker"), nullptr);  // switched off by the second call
}

TEST_F(SceneFileTest, MalformedFilesAreRefusedWithLocationAndReason) {
    struct Case {
        const char* text;
        const char* location;
        const char* reason;
    };
    // The layer numbers are chosen to look valid if cut to 32 bits: 4294967299 is 2^32 + 3 and
    // -4294967293 is 3 - 2^32, so both would become layer 3. 1e39 fits a double but is past the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2", "malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})", "/objects/0/components/0/type", "unknown component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"nope": 1}}]}]})", "/objects/0/components/0/fields/nope", "no field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"count": "three"}}]}]})", "/objects/0/components/0/fields/count", "whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"count": 1.5}}]}]})", "/objects/0/components/0/fields/count", "whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"mood": "Sleepy"}}]}]})", "/objects/0/components/0/fields/mood", "not an enumerator"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"offset": [1, 2]}}]}]})", "/objects/0/components/0/fields/offset", "3 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"target": "Nowhere/Else"}}]}]})", "/objects/0/components/0/fields/target", "dangling reference"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"probe": "B"}}]}, {"name": "B"}]})", "/objects/0/components/0/fields/probe", "has no SceneProbe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"steps": [{"id": 1, "marker": "Z"}]}}]}]})", "/objects/0/components/0/fields/steps/0/marker", "dangling"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"onUse": [{"target": "A", "component": "SceneProbe", "method": "fly"}]}}]}]})", "/objects/0/components/0/fields/onUse/0/method", "no method"},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "/objects/0/colour", "unknown key"},
        {R"({"objects": [{"template": "Loop"}]})", "/objects/0/template", "no usable template"},
        {R"({"objects": [{"template": "NotThere"}]})", "/objects/0/template", "no usable template"},
        {R"({"objects": {}})", "/objects", "list of objects"},
        // Numbers past what the field holds are refused, never wrapped or turned into infinity.
        {R"({"objects": [{"name": "A", "layer": 4294967299}]})", "/objects/0/layer", "0..31"},
        {R"({"objects": [{"name": "A", "layer": -4294967293}]})", "/objects/0/layer", "0..31"},
        {R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0, 0]}}]})", "/objects/0/transform/position/0", "beyond float range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"count": 4294967299}}]}]})", "/objects/0/components/0/fields/count", "expected an int in -2147483648..2147483647"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"offset": [0, -1e39, 0]}}]}]})", "/objects/0/components/0/fields/offset/1", "beyond float range"},
    };
    // The world is not reset between cases, so objects left by one refused document would also
    // show up in the checks of the next.
    for (const Case& c : cases) {
        SceneError error;
        EXPECT_FALSE(build(c.text, error)) << c.text;
        EXPECT_EQ(error.file, "test.json");
        EXPECT_NE(error.location.find(c.location), std::string::npos) << c.text << " -> " << error.text();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << " -> " << error.text();
        EXPECT_TRUE(engine().roots().empty()) << "a refused file leaves nothing behind: " << c.text;
    }
    // The scene's error says only "no usable template"; that Loop names itself is told in the log.
    EXPECT_TRUE(log::contains("Template cycle: Loop -> Loop"));
}

// A content folder of the test's own, removed at the end.
struct TempContent {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    std::filesystem::path dir;
    explicit TempContent(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / ("vorthane-scene-" + name + "-" + std::to_string(getpid()))) {
        // Clears what an earlier process with the same id may have left; a folder that does not
        // exist is no error here.
        std::filesystem::remove_all(dir);
        // write() creates no folders, so the two that the tests write into have to exist
        // beforehand.
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next load reads it. An existing file is replaced.
    void write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

// Objects nested `depth` deep below one root, each the only child of the one above.
std::string nestedObjects(int depth) {
    // Each object adds two levels of JSON, itself and its children list, on top of the outer two.
    // Depth 2 gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}, six
    // levels; depth 129 gives 260, still under the parser's 512.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// Covers input meant to overflow a number, the parser's nesting or the builder's nesting, and
// templates whose references reach outside themselves. Each has to end as an ordinary error with a
// place and a reason.
TEST_F(SceneFileTest, HostileFilesAreLocatedRefusalsNotCrashes) {
    struct Case {
        std::string text;
        std::string location;
        const char* reason;
    };
    // Columns count from 1 and a minus sign belongs to its number, so -1e999 after two spaces and
    // "layer": starts at column 12. In the bracket case the opening brace is level 1 and column 13
    // is level 2, which puts level 513 at column 524.
    const Case cases[] = {
        // Numbers beyond double range, found at their first character.
        {R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})", "line 1, column 55", "number out of range"},
        {"{\"objects\": [\n {\"name\": \"A\",\n  \"layer\": -1e999}]}", "line 3, column 12", "number out of range"},
        {R"({"objects": [{"components": [{"type": "SceneProbe", "fields": {"speed": 1e400}}]}]})", "line 1, column 73", "number out of range"},
        // Finite, but past what a float holds, or past every layer.
        {R"({"objects": [{"transform": {"scale": [1, 1e39, 1]}}]})", "/objects/0/transform/scale/1", "beyond float range"},
        {R"({"objects": [{"layer": 4294967299}]})", "/objects/0/layer", "0..31"},
        // Lists nested without end: the parser stops at the bracket past the limit (column 13 + 511).
        {R"({"objects": [)" + std::string(100000, '['), "line 1, column 524", "nested deeper than 512"},
        // 20 000 nested objects are 40 000 levels of JSON.
        {nestedObjects(20000), "line 1, column", "nested deeper than 512"},
        // Within the parser's limit but past the builder's: the place is the 129th object.
        {nestedObjects(129), "/objects/0" + [] {
             std::string p;
             // /objects/0 is the first object and each /children/0 goes one deeper, so 128 of them
             // name the 129th.
             for (int i = 0; i < 128; ++i) p += "/children/0";
             return p;
         }(), "nested deeper than 128"},
        // A template that cannot be read refuses the object that names it.
        {R"({"objects": [{"template": "Huge"}]})", "/objects/0/template", "no usable template"},
        // A template's paths start at its root, wherever it is built.
        {R"({"objects": [{"name": "P", "children": [{"name": "Outside"}, {"template": "Climber"}]}]})",
         "/objects/0/children/1/template", "no usable template"},
        {R"({"objects": [{"template": "Counted", "children": [{"name": "Added"}]}]})", "/objects/0/template",
         "no usable template"},
    };
    for (const Case& c : cases) {
        SceneError error;
        // Some inputs run to 100 000 characters and more, so failure messages show only their
        // beginning.
        EXPECT_FALSE(build(c.text, error)) << c.text.substr(0, 200);
        EXPECT_EQ(error.file, "test.json");
        // rfind from position 0 matches only at the start, so the location has to begin with the
        // expected place; some cases leave the exact column open.
        EXPECT_EQ(error.location.rfind(c.location, 0), 0u) << c.text.substr(0, 200) << " -> " << error.text().substr(0, 300);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text.substr(0, 200) << " -> " << error.text().substr(0, 300);
        EXPECT_TRUE(engine().roots().empty()) << "a refused file leaves nothing behind";
    }
    // Why each template was refused, in its own file.
    const std::string templates = VORTHANE_FIXTURES_DIR "/content/templates/";
    // The scene error points at the object that names the template; the cause is logged under the
    // template's own path. These locations start at /components because a template file is a
    // single object, without an "objects" list.
    EXPECT_TRUE(log::contains(templates + "Huge.json: line 2, column 34: number out of range"));
    EXPECT_TRUE(log::contains(templates + "Climber.json: /components/0/fields/target: dangling reference"));
    EXPECT_TRUE(log::contains(templates + "Counted.json: /components/0/fields/target: dangling reference"));
}

// Checks both sides of the JSON limit and the last accepted object depth, so that an off-by-one in
// either limit shows.
TEST_F(SceneFileTest, NestingUpToTheLimitsIsRead) {
    json doc;
    SceneError error;
    EXPECT_TRUE(parseSceneJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), "t.json", doc, error))
        << error.text();
    EXPECT_FALSE(parseSceneJson(std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), "t.json", doc, error));
    // One bracket per column, so the first one past the limit stands at kMaxJsonDepth + 1.
    EXPECT_EQ(error.location, "line 1, column " + std::to_string(kMaxJsonDepth + 1));
    // 128 nested objects need 258 levels of JSON, well within the parser's limit, so only the
    // builder's own limit is at stake.
    ASSERT_TRUE(build(nestedObjects(kMaxObjectDepth), error)) << error.text().substr(0, 300);
    int depth = 0;
    // Follows the first child downwards and counts the root too, so the result is the number of
    // objects in the chain.
    for (Transform* t = &engine().roots().front()->transform(); t; t = t->children().empty() ? nullptr : t->children()[0]) ++depth;
    EXPECT_EQ(depth, kMaxObjectDepth);
}

TEST_F(SceneFileTest, LoadsSwapScenesKeepPersistentObjectsAndRunHooksInFileOrder) {
    ASSERT_TRUE(scenes().loadNow(0));
    // The whole trace is compared, so an extra, missing or reordered hook fails. It is read before
    // the second load, whose own hooks would add to it.
    EXPECT_EQ(SceneProbe::trace, (std::vector<std::string>{"awake first +manager", "awake keeper +manager"}));
    ASSERT_TRUE(scenes().loadNow("Second"));
    EXPECT_EQ(scenes().activeIndex(), 1);
    EXPECT_EQ(scenes().activeName(), "Second");
    EXPECT_NE(engine().find("Keeper"), nullptr) << "persistent objects survive";
    // The first scene had a Manager as well; the label shows that this one comes from the new
    // scene.
    EXPECT_EQ(engine().find("Manager")->getComponent<SceneProbe>()->label, "second");
    // The template copy: overrides applied, its inner reference points into the copy.
    SceneObject* door = engine().find("Door");
    ASSERT_NE(door, nullptr);
    auto* probe = door->getComponent<SceneProbe>();
    EXPECT_EQ(probe->label, "west door");
    EXPECT_EQ(probe->target.get(), door->transform().find("Frame")->object());
    EXPECT_FLOAT_EQ(door->transform().position().x, 5);
    auto* manager = engine().find("Manager")->getComponent<SceneProbe>();
    // A reference may be a path, with a slash leading from an object to its child.
    EXPECT_EQ(manager->target.get(), engine().find("Canvas/Button"));
    EXPECT_EQ(manager->probe.get(), probe);
    EXPECT_EQ(manager->others[0]->name, "Panel");  // inactive objects can be referred to
    EXPECT_TRUE(log::lines().empty() || !log::contains("refused"));
}

// Two copies are made so that a call wired to the template or to the other copy is told apart from
// a correct one: each copy has to pick the Lamp below itself.
TEST_F(SceneFileTest, CopiesOfATemplatePointTheirEventCallsAndArgumentsIntoTheCopy) {
    SceneObject* tpl = resources().loadTemplate("Switch");
    ASSERT_NE(tpl, nullptr);
    SceneObject* a = engine().instantiate(*tpl);
    SceneObject* b = engine().instantiate(*tpl);
    for (SceneObject* copy : {a, b}) {
        auto* probe = copy->getComponent<SceneProbe>();
        probe->onUse.invoke();
        EXPECT_EQ(probe->picked.get(), copy->transform().find("Lamp")->object());
    }
    // Had a copied call kept its old target, pick would have run on the template's own probe and
    // left a value here.
    EXPECT_EQ(tpl->getComponent<SceneProbe>()->picked.get(), nullptr) << "the template itself is untouched";
}

TEST_F(SceneFileTest, ATemplateIsReadOnceAcrossLoadsUntilItsFileChanges) {
    std::vector<std::string> reads;
    // The listener writes into the local list by reference, so it has to be taken off again before
    // this test returns.
    setFileReadListener([&](std::string_view path) { reads.emplace_back(path); });
    auto readsOf = [&](const std::string& name) {
        return std::count_if(reads.begin(), reads.end(), [&](const std::string& r) { return r.ends_with(name); });
    };
    ASSERT_TRUE(scenes().loadNow("Second"));
    ASSERT_TRUE(scenes().loadNow("Second"));
    ASSERT_TRUE(scenes().loadNow("Second"));
    // The scene file is read at each of the three loads, while the template named in it is read at
    // the first only.
    EXPECT_EQ(readsOf("scenes/second.json"), 3);
    EXPECT_EQ(readsOf("templates/Door.json"), 1);

    // A template edited between loads is read again, also when its size stays the same.
    TempContent content("cache");
    auto write = [&](const std::string& file, const std::string& text) { content.write(file, text); };
    auto lamp = [&](const std::string& label) {
        write("templates/Lamp.json", R"({"name": "Lamp", "components": [{"type": "SceneProbe", "fields": {"label": ")" +
                                         label + R"("}}]})");
    };
    write("scenes/catalogue.json", R"({"scenes": [{"index": 0, "name": "Lit", "file": "scenes/lit.json"}]})");
    // Both objects come from one template; the second is renamed so that find can tell them apart.
    write("scenes/lit.json", R"({"objects": [{"template": "Lamp"}, {"template": "Lamp", "name": "Other"}]})");
    scenes().reset();
    ASSERT_TRUE(scenes().init(content.dir.string()));
    // The first three labels have the same length, so the file's size does not change between them
    // and comparing sizes alone would keep serving the old template. The last label changes the
    // size as well.
    for (const char* label : {"aaaa", "bbbb", "cccc", "longer label"}) {
        lamp(label);
        ASSERT_TRUE(scenes().loadNow(0));
        EXPECT_EQ(engine().find("Lamp")->getComponent<SceneProbe>()->label, label);
        EXPECT_EQ(engine().find("Other")->getComponent<SceneProbe>()->label, label);
        SceneObject* tree = resources().loadTemplate("Lamp");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->getComponent<SceneProbe>()->label, label) << "the template's own tree follows the file";
    }
    // Cut off in the middle of the object. The load has to fail rather than fall back on the last
    // version of Lamp that could be read.
    write("templates/Lamp.json", R"({"name": "Lamp",)");
    EXPECT_FALSE(scenes().loadNow(0));
    EXPECT_EQ(engine().find("Other")->getComponent<SceneProbe>()->label, "longer label") << "the running scene stays";
    EXPECT_NE(scenes().lastError().find("lit.json: /objects/0/template: no usable template"), std::string::npos)
        << scenes().lastError();
    setFileReadListener({});
}

// The files are tiny, ten entries each at most, so the limit has to count the objects that
// templates expand to, not what is written in a file.
TEST_F(SceneFileTest, TemplatesMultiplyingEachOtherStopAtTheObjectLimit) {
    // Level n holds ten copies of level n - 1: level 5 alone would be 111 111 objects.
    TempContent content("multiply");
    content.write("templates/L0.json", R"({"name": "L0"})");
    // Each level is itself plus ten of the level below: L1 has 11 objects, L2 111, L3 1 111 and L4
    // 11 111.
    for (int n = 1; n <= 5; ++n) {
        std::string children;
        for (int i = 0; i < 10; ++i) children += std::string(i ? ", " : "") + R"({"template": "L)" + std::to_string(n - 1) + R"("})";
        content.write("templates/L" + std::to_string(n) + ".json", R"({"name": "L)" + std::to_string(n) + R"(", "children": [)" + children + "]}");
    }
    content.write("scenes/catalogue.json", R"({"scenes": [{"index": 0, "name": "Many", "file": "scenes/many.json"},
                                                          {"index": 1, "name": "Fewer", "file": "scenes/fewer.json"}]})");
    content.write("scenes/many.json", R"({"objects": [{"name": "Keep"}, {"template": "L5"}]})");
    content.write("scenes/fewer.json", R"({"objects": [{"template": "L4"}, {"template": "L4"}]})");
    scenes().reset();
    ASSERT_TRUE(scenes().init(content.dir.string()));
    // Loaded first to show that a large scene under the limit is accepted, and to have a running
    // scene that the refusal below must leave in place.
    ASSERT_TRUE(scenes().loadNow("Fewer"));  // 22 222 objects
    EXPECT_FALSE(scenes().loadNow("Many"));
    // Index 1, because "Keep" comes first; the object that pulls in the oversized template is the
    // one named.
    EXPECT_NE(scenes().lastError().find("many.json: /objects/1/template: no usable template \"L5\""), std::string::npos)
        << scenes().lastError();
    EXPECT_TRUE(log::contains("more than " + std::to_string(kMaxSceneObjects) + " objects"));
    EXPECT_EQ(scenes().activeName(), "Fewer");
}

TEST_F(SceneFileTest, RefusedOrUnknownScenesLeaveTheRunningSceneAsItWas) {
    ASSERT_TRUE(scenes().loadNow(0));
    SceneObject* manager = engine().find("Manager");
    // Three ways to fail: 2 is a malformed file, 3 a file that is not there, and 9 an index that
    // the catalogue refuses.
    for (int bad : {2, 3, 9}) {
        EXPECT_FALSE(scenes().loadNow(bad));
        EXPECT_EQ(scenes().activeIndex(), 0);
        // Comparing the pointer shows that it is still the same object, not an equal one from a
        // reload.
        EXPECT_EQ(engine().find("Manager"), manager);
    }
    EXPECT_TRUE(log::contains("broken.json: line"));
    EXPECT_TRUE(log::contains("missing.json"));
}

TEST_F(SceneFileTest, LastRequestOfAFrameWinsAndAsyncLoadsReportProgress) {
    ASSERT_TRUE(scenes().loadNow(0));
    // Requested and asynchronous loads move on in endOfFrame, which these tests have to hook into
    // the frame themselves; loadNow needs no frame.
    engine().addSystem(Phase::EndOfFrame, "scenes", [] { scenes().endOfFrame(); });
    scenes().requestLoad(1);
    scenes().requestLoad(0);
    engine().frame(1.0 / 60);
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_FALSE(scenes().loading());

    auto first = scenes().loadAsync(1);
    auto second = scenes().loadAsync(1);
    // Set at once, before any frame runs, even though both calls ask for the same scene.
    EXPECT_TRUE(first->superseded);
    std::vector<float> progress;
    engine().setTimeScale(0);  // asynchronous loads go on at time scale 0
    // The bound turns a load that never finishes into a failed check instead of an endless loop.
    for (int i = 0; i < 10 && !second->isDone; ++i) {
        engine().frame(1.0 / 60);
        progress.push_back(second->progress);
    }
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(scenes().activeIndex(), 1);
    // Sorted means that progress never went back from one frame to the next.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1);
    EXPECT_GT(progress.size(), 2u) << "the load spreads over frames";
    engine().removeSystem("scenes");
}

TEST_F(SceneFileTest, AComponentWrittenDisabledStartsDisabledAndIsNotEnabledByTheLoad) {
    struct Case {
        const char* enabled;  // the file's "enabled" entry, or none
        bool expected;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"true", true}, Case{"false", false}}) {
        SCOPED_TRACE(c.enabled ? c.enabled : "not written");
        // Every case builds an object named "Probe", so the one before has to go or find could
        // return it.
        engine().reset();
        SceneProbe::trace.clear();
        // The key is spliced in between the type and the fields; with nullptr nothing is added,
        // which tests the default when the key is absent.
        const std::string entry = c.enabled ? std::string(R"(, "enabled": )") + c.enabled : "";
        SceneError error;
        ASSERT_TRUE(build(R"({"objects": [{"name": "Probe", "components": [{"type": "SceneProbe")" + entry +
                              R"(, "fields": {"label": "p"}}]}]})",
                          error))
            << error.text();
        auto* p = engine().find("Probe")->getComponent<SceneProbe>();
        EXPECT_EQ(p->enabled(), c.expected);
        engine().frame(1.0 / 60);
        EXPECT_EQ(p->enabled(), c.expected) << "a frame does not switch it on";
    }
}

TEST_F(SceneFileTest, ARequestOfALaterFrameOverridesARunningAsyncLoad) {
    ASSERT_TRUE(scenes().loadNow(0));
    engine().addSystem(Phase::EndOfFrame, "scenes", [] { scenes().endOfFrame(); });
    auto running = scenes().loadAsync(1);
    engine().frame(1.0 / 60);
    // The load has to be under way but unfinished here, otherwise the request below would have
    // nothing to override.
    ASSERT_FALSE(running->isDone);
    SceneObject* before = engine().find("Manager");
    // Scene 0 is already active, so its index alone could not show that the request was carried
    // out; the changed Manager pointer does.
    scenes().requestLoad(0);
    engine().frame(1.0 / 60);
    EXPECT_TRUE(running->superseded);
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_NE(engine().find("Manager"), before) << "scene 0 was loaded again";
    for (int i = 0; i < 20; ++i) engine().frame(1.0 / 60);
    EXPECT_EQ(scenes().activeIndex(), 0) << "the overridden load never lands";
    // An overridden load never reports isDone, so code that waits on one has to look at superseded
    // as well.
    EXPECT_FALSE(running->isDone);
    EXPECT_FALSE(scenes().loading());
    engine().removeSystem("scenes");
}

TEST_F(SceneFileTest, AnAsyncLoadOfARefusedSceneEndsFailedAndLeavesTheRunningScene) {
    ASSERT_TRUE(scenes().loadNow(0));
    engine().addSystem(Phase::EndOfFrame, "scenes", [] { scenes().endOfFrame(); });
    for (int bad : {2, 3}) {  // malformed, and a file that is not there
        SCOPED_TRACE(bad);
        auto load = scenes().loadAsync(bad);
        // Waits on failed, since isDone stays false for a refused scene; polling isDone alone
        // would never end.
        for (int i = 0; i < 20 && !load->failed; ++i) engine().frame(1.0 / 60);
        EXPECT_TRUE(load->failed);
        EXPECT_FALSE(load->isDone);
        // The loader has to be idle again, so the next bad index starts from the same state.
        EXPECT_FALSE(scenes().loading());
        EXPECT_EQ(scenes().activeIndex(), 0);
        EXPECT_NE(engine().find("Manager"), nullptr);
    }
    engine().removeSystem("scenes");
}

}  // namespace
}  // namespace vp
