/*
 * Checks how typed settings with built-in defaults take their values from a JSON file. The
 * settings are process-wide statics that a load changes in place, so the fixture returns them to
 * their defaults before and after a test and gathers what is logged meanwhile. Most tests write a
 * small file, load it, then look at three things together: the result of the load, the values the
 * settings now hold and the log lines. A table drives the single-file cases, and separate tests
 * cover repeated loads, the lifetime of a setting, masking of secrets, and limits on depth and
 * size.
 */
#include <unistd.h>
#include "platform/engine/settings.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Declared as the game declares its settings: statics with defaults.
vp::Setting<int> kWidth{"test.window.width", 1280};
vp::Setting<int> kHeight{"test.window.height", 720};
vp::Setting<bool> kFullscreen{"test.window.fullscreen", false};
vp::Setting<double> kFill{"test.ads.fill", 0.9};
vp::Setting<float> kLatency{"test.ads.latency", 0.5f};
vp::Setting<std::vector<std::string>> kUnits{"test.ads.units", {"house-1", "house-2"}};
vp::Setting<std::string> kAddress{"test.remote.address", "http://localhost:8080"};
// The Secret flag makes describe() print *** for both the default and the file value, while get()
// still returns the real text.
vp::Setting<std::string> kApiKey{"test.remote.apiKey", "builtin-secret-default", vp::Secret};

// The settings that the table-driven test walks. A static setting left out of this list would have
// neither its value nor its fromFile() flag checked there.
const vp::SettingBase* const kAll[] = {&kWidth, &kHeight, &kFullscreen, &kFill,
                                       &kLatency, &kUnits, &kAddress, &kApiKey};

// The JSON texts below spell this value out by hand. Change it in both places together, or the
// search for leaks in TearDown looks for text that no file contains and passes without proving
// anything.
constexpr const char* kSecretValue = "hunter2-in-the-file";

using Logged = std::vector<std::pair<vp::log::Level, std::string>>;

// Two records of the log are in play: logged_, which the sink fills with levels and which a test
// may clear midway, and the log's own lines(), which SetUp clears and TearDown searches for the
// secret.
class SettingsTest : public ::testing::Test {
protected:
    // The sink goes in last, so that whatever the reset may log is not counted against the test.
    void SetUp() override {
        vp::settings::resetToDefaults();
        vp::log::clearRecord();
        // The sink holds a pointer to this fixture and must be taken out before the fixture is
        // destroyed. The text arrives as a view and is copied into a string, so it can be read
        // after the logging call has returned.
        vp::log::setSink([this](vp::log::Level level, std::string_view text) { logged_.emplace_back(level, text); });
    }
    void TearDown() override {
        // Removed first, so that nothing logged from here on reaches a fixture about to be
        // destroyed.
        vp::log::setSink(nullptr);
        vp::settings::resetToDefaults();
        // Reads the log's own record rather than logged_, because a test that clears logged_
        // between its cases would otherwise hide the earlier lines from this check.
        for (const std::string& line : vp::log::lines())
            EXPECT_EQ(line.find(kSecretValue), std::string::npos) << "a secret was logged: " << line;
    }

    // Writes `text` to a fresh file and returns its path.
    static std::string write(const std::string& name, const std::string& text) {
        // One folder per test process: CTest runs the cases side by side.
        const std::filesystem::path dir =
            std::filesystem::path(::testing::TempDir()) / ("vorthane_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A name used twice in one process gives the same path, and the later text replaces the
        // earlier.
        const std::filesystem::path path = dir / ("settings_" + name + ".json");
        // Binary mode keeps line ends as written, which the expected line and column numbers rely
        // on. The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller loads the file.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    int count(vp::log::Level level) const {
        int n = 0;
        for (const auto& [l, text] : logged_) n += l == level;
        return n;
    }
    // Matches a part of a line at the given level, so expectations can leave out the temporary
    // folder in front of the file name.
    bool logged(vp::log::Level level, const std::string& part) const {
        for (const auto& [l, text] : logged_)
            if (l == level && text.find(part) != std::string::npos) return true;
        return false;
    }
    // The gathered log as one text, added to failure messages to show what was really logged.
    std::string all() const {
        std::string out;
        for (const auto& [l, text] : logged_) out += (l == vp::log::Level::Error ? "[error] " : "[info] ") + text + "\n";
        return out;
    }

    Logged logged_;
};

struct FileCase {
    // Spaces become underscores to form both the test name and the file name, so "trailing comma"
    // is read from settings_trailing_comma.json, the name its expected error carries. Use letters,
    // digits and spaces, and no name twice, since GoogleTest rejects other names.
    const char* name;
    std::optional<std::string> text;  // none: no file at all
    bool loads;
    // A setting from kAll that is not listed here must still show its default and report that it
    // did not come from the file.
    std::map<std::string, std::string> values;  // settings taken from the file, as JSON text
    // The number of entries must equal the number of error lines logged, so an unexpected extra
    // error fails the case.
    std::vector<std::string> errors;            // a part of each error line
    // Left empty, it demands that no info line is logged; otherwise the parts must be found, and
    // further info lines are allowed.
    std::vector<std::string> infos;             // parts of info lines
};

// Three outcomes are told apart. Malformed text or a wrong top level fails and yields no values. A
// wrong type fails too, but good values beside it are kept, as height 1080 is in "wrong types".
// Unknown keys and empty files load, with an info line. Positions count from 1: in "trailing
// comma" the digits of 1920 fill columns 31 to 34, the comma is 35, and the error points at the
// brace in 36. An unterminated string is reported one column past the last character.
const FileCase kFiles[] = {
    {"nested",
     R"({"test": {"window": {"width": 1920, "height": 1080, "fullscreen": true},
                  "ads": {"fill": 0.5, "latency": 2, "units": ["a", "b", "c"]},
                  "remote": {"address": "http://example.test", "apiKey": "hunter2-in-the-file"}}})",
     true,
     {{"test.window.width", "1920"},
      {"test.window.height", "1080"},
      {"test.window.fullscreen", "true"},
      {"test.ads.fill", "0.5"},
      {"test.ads.latency", "2"},
      {"test.ads.units", R"(["a","b","c"])"},
      {"test.remote.address", R"("http://example.test")"},
      {"test.remote.apiKey", R"("hunter2-in-the-file")"}},
     {},
     {}},
    {"flat", R"({"test.window.width": 1920, "test.ads.units": [], "test.remote.apiKey": "hunter2-in-the-file"})", true,
     {{"test.window.width", "1920"}, {"test.ads.units", "[]"}, {"test.remote.apiKey", R"("hunter2-in-the-file")"}},
     {},
     {}},
    {"mixed", R"({"test.window": {"width": 800}, "test.window.height": 600, "test": {"ads.fill": 0.25}})", true,
     {{"test.window.width", "800"}, {"test.window.height", "600"}, {"test.ads.fill", "0.25"}},
     {},
     {}},
    {"whole numbers as int", R"({"test": {"window": {"width": 1920.0, "height": -0}}})", true,
     {{"test.window.width", "1920"}, {"test.window.height", "0"}},
     {},
     {}},
    {"trailing comma", R"({"test": {"window": {"width": 1920,}}})", false, {},
     {"settings_trailing_comma.json:1:36: malformed JSON: syntax error"}, {}},
    {"bad literal on line 3", "{\n  \"test\": {\n    \"window\": {\"width\": 19x20}\n  }\n}", false, {},
     {"settings_bad_literal_on_line_3.json:3:27: malformed JSON: syntax error"}, {}},
    {"unterminated secret", "{\"test\": {\"remote\": {\"apiKey\": \"hunter2-in-the-file", false, {},
     {"settings_unterminated_secret.json:1:52: malformed JSON: syntax error"},
     {}},
    {"unterminated secret then more", "{\"test\": {\"remote\": {\"apiKey\": \"hunter2-in-the-file\n\"}}}", false, {},
     {"malformed JSON"}, {}},
    {"top level list", "[1, 2]", false, {}, {"the top level is a list, not an object"}, {}},
    {"top level number", "42", false, {}, {"the top level is an integer, not an object"}, {}},
    {"wrong types",
     "{\n"
     "  \"test\": {\n"
     "    \"window\": {\"width\": \"wide\",\n"
     "               \"height\": 1080,\n"
     "               \"fullscreen\": 1},\n"
     "    \"ads\": {\"units\": [\"a\",\n"
     "                      5]},\n"
     "    \"remote\": {\"apiKey\": 1234, \"address\": null}\n"
     "  }\n"
     "}\n",
     false,
     {{"test.window.height", "1080"}},
     {"settings_wrong_types.json:3: /test/window/width: expected an integer for \"test.window.width\", found a string",
      "settings_wrong_types.json:5: /test/window/fullscreen: expected a boolean",
      "settings_wrong_types.json:7: /test/ads/units/1: expected a list of strings for \"test.ads.units\", found an "
      "integer in the list",
      "settings_wrong_types.json:8: /test/remote/apiKey: expected a string",
      "settings_wrong_types.json:8: /test/remote/address: expected a string for \"test.remote.address\", found null"},
     {}},
    {"int with a fraction", R"({"test": {"window": {"width": 19.5, "height": 1e10}}})", false, {},
     {"/test/window/width: expected an integer for \"test.window.width\", found a number with a fraction",
      "/test/window/height: expected an integer for \"test.window.height\", found a number out of the range"},
     {}},
    {"object at a setting", R"({"test": {"window": {"width": {"px": 3}}, "ads": {"fill": "0.5"}}})", false, {},
     {"/test/window/width: expected an integer for \"test.window.width\", found an object",
      "/test/ads/fill: expected a number for \"test.ads.fill\", found a string"},
     {}},
    {"unknown keys",
     "{\"test\": {\"window\": {\"width\": 1920, \"depth\": 3}},\n \"nothing\": {\"here\": [1]}, \"empty\": {}}", true,
     {{"test.window.width", "1920"}},
     {},
     {"settings_unknown_keys.json:1: /test/window/depth: unknown setting \"test.window.depth\", ignored",
      "settings_unknown_keys.json:2: /nothing/here: unknown setting \"nothing.here\", ignored"}},
    {"empty", "", true, {}, {}, {"is empty"}},
    {"blank", " \n\t\r\n", true, {}, {}, {"is empty"}},
    {"empty object", "{}", true, {}, {}, {}},
    {"missing", std::nullopt, false, {}, {}, {"no settings file at", "the built-in defaults stand"}},
};

class SettingsFile : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// Loads one table row and compares the result, the value and origin of the settings in kAll, and
// the log.
TEST_P(SettingsFile, Loads) {
    const FileCase& c = GetParam();
    std::string name;
    for (const char* p = c.name; *p; ++p) name += *p == ' ' ? '_' : *p;
    std::string path;
    if (c.text) {
        path = write(name, *c.text);
    } else {
        path = (std::filesystem::path(::testing::TempDir()) / "settings_not_there.json").string();
        // A file left at this path by anything else would turn the missing-file case into an
        // ordinary load.
        std::filesystem::remove(path);
    }

    EXPECT_EQ(vp::settings::load(path), c.loads) << all();
    for (const vp::SettingBase* s : kAll) {
        const auto want = c.values.find(s->key());
        if (want != c.values.end()) {
            EXPECT_TRUE(s->fromFile()) << s->key();
            // Compared as JSON text, so one string map can hold the expectations for numbers,
            // booleans, lists and strings alike. This also shows normalising: 1920.0 read into an
            // int comes back as 1920.
            EXPECT_EQ(s->valueText(), want->second) << s->key();
        } else {
            EXPECT_FALSE(s->fromFile()) << s->key();
            EXPECT_EQ(s->valueText(), s->defaultText()) << s->key();
        }
    }
    for (const std::string& part : c.errors) EXPECT_TRUE(logged(vp::log::Level::Error, part)) << part << "\n" << all();
    for (const std::string& part : c.infos) EXPECT_TRUE(logged(vp::log::Level::Info, part)) << part << "\n" << all();
    // The substring checks above would pass with additional errors present; the exact count closes
    // that gap.
    EXPECT_EQ(count(vp::log::Level::Error), static_cast<int>(c.errors.size())) << all();
    if (c.infos.empty()) {
        EXPECT_EQ(count(vp::log::Level::Info), 0) << all();
    }
}

// GoogleTest does not accept spaces in test names, so the generator applies the same replacement
// as the test body does for the file name.
INSTANTIATE_TEST_SUITE_P(Files, SettingsFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
                             return name;
                         });

TEST_F(SettingsTest, GetGivesTheFileValueOrTheDefault) {
    EXPECT_EQ(kWidth.get(), 1280);
    EXPECT_EQ(kUnits.get(), (std::vector<std::string>{"house-1", "house-2"}));
    ASSERT_TRUE(vp::settings::load(write("get", R"({"test": {"window": {"width": 1920}, "ads": {"latency": 0.1}}})")));
    EXPECT_EQ(kWidth.get(), 1920);
    EXPECT_EQ(kHeight.get(), 720);
    EXPECT_FLOAT_EQ(kLatency.get(), 0.1f);
    // The text must be the short form of the float. Widening 0.1f to double before printing would
    // give 0.10000000149011612 instead.
    EXPECT_EQ(kLatency.valueText(), "0.1");
    EXPECT_EQ(kWidth.defaultValue(), 1280);
}

// Values from successive files do not pile up: the second file says nothing about the width, so
// 1920 falls back to 1280.
TEST_F(SettingsTest, ALaterLoadStartsFromTheDefaults) {
    ASSERT_TRUE(vp::settings::load(write("first", R"({"test": {"window": {"width": 1920}}})")));
    ASSERT_TRUE(vp::settings::load(write("second", R"({"test": {"window": {"height": 1080}}})")));
    EXPECT_EQ(kWidth.get(), 1280);
    EXPECT_EQ(kHeight.get(), 1080);
    // Even a load that fails discards what the one before it set, so the height goes from 1080
    // back to 720.
    EXPECT_FALSE(vp::settings::load(write("third", "{not json")));
    EXPECT_EQ(kHeight.get(), 720);
}

TEST_F(SettingsTest, ResetToDefaults) {
    ASSERT_TRUE(vp::settings::load(write("reset", R"({"test": {"window": {"width": 1920}}})")));
    vp::settings::resetToDefaults();
    EXPECT_EQ(kWidth.get(), 1280);
    EXPECT_FALSE(kWidth.fromFile());
}

// The loaded file is remembered for settings constructed later. The load succeeds although "wrong"
// holds a boolean, because no setting has claimed that key yet; the type error appears once an int
// setting is declared for it, and that setting keeps its default of 2.
TEST_F(SettingsTest, ASettingDeclaredAfterTheLoadStillGetsItsValue) {
    ASSERT_TRUE(vp::settings::load(write("late", R"({"test": {"late": {"value": 5, "wrong": true}}})")));
    vp::Setting<int> late{"test.late.value", 1};
    EXPECT_EQ(late.get(), 5);
    vp::Setting<int> wrong{"test.late.wrong", 2};
    EXPECT_EQ(wrong.get(), 2);
    EXPECT_TRUE(logged(vp::log::Level::Error, "/test/late/wrong: expected an integer")) << all();
}

TEST_F(SettingsTest, SettingsSharingAKeyAllGetTheValue) {
    // Shares its key with kWidth but has a default of its own. A registry that kept one setting
    // per key would leave one of the two without the file's value.
    vp::Setting<int> again{"test.window.width", 640};
    ASSERT_TRUE(vp::settings::load(write("shared", R"({"test": {"window": {"width": 1920}}})")));
    EXPECT_EQ(kWidth.get(), 1920);
    EXPECT_EQ(again.get(), 1920);
}

TEST_F(SettingsTest, ASettingGoneOutOfScopeLeavesTheRegistry) {
    {
        vp::Setting<int> local{"test.scoped", 3};
        EXPECT_NE(vp::settings::describe().find("test.scoped"), std::string::npos);
    }
    EXPECT_EQ(vp::settings::describe().find("test.scoped"), std::string::npos);
    // Loading once more after the scope has ended checks that a load still works when a registered
    // setting has been destroyed.
    EXPECT_TRUE(vp::settings::load(write("scoped", R"({"test": {"window": {"width": 1}}})")));
}

// The expected form is key, type, default and, when a file supplied a value, that value after ";
// file:".
TEST_F(SettingsTest, DescribeListsEverySettingWithSecretsMasked) {
    std::string text = vp::settings::describe();
    EXPECT_NE(text.find("test.window.width (int) = 1280\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.window.fullscreen (bool) = false\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.ads.fill (double) = 0.9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.ads.latency (float) = 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.ads.units (string list) = [\"house-1\",\"house-2\"]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.remote.address (string) = \"http://localhost:8080\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.remote.apiKey (string, secret) = ***\n"), std::string::npos) << text;
    // TearDown searches for the file's secret alone, so the built-in default needs this check of
    // its own.
    EXPECT_EQ(text.find("builtin-secret-default"), std::string::npos) << text;
    // The width is declared before the fill, so this order can't come from declaration order.
    EXPECT_LT(text.find("test.ads.fill"), text.find("test.window.width"));  // by key

    ASSERT_TRUE(vp::settings::load(
        write("describe", R"({"test": {"window": {"width": 1920}, "remote": {"apiKey": "hunter2-in-the-file"}}})")));
    text = vp::settings::describe();
    EXPECT_NE(text.find("test.window.width (int) = 1280; file: 1920\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test.remote.apiKey (string, secret) = ***; file: ***\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecretValue), std::string::npos) << text;
    EXPECT_EQ(kApiKey.get(), kSecretValue);
}

TEST_F(SettingsTest, SecretsNeverReachTheLog) {
    // Every way a file can go wrong around a secret value; TearDown checks every recorded line.
    const char* files[] = {
        R"({"test": {"remote": {"apiKey": "hunter2-in-the-file"}}})",
        R"({"test": {"remote": {"apiKey": ["hunter2-in-the-file"]}}})",
        R"({"test": {"remote": {"apiKey": "hunter2-in-the-file", "apiKey2": "hunter2-in-the-file"}}})",
        R"({"test": {"remote": {"apiKey": "hunter2-in-the-file" "x"}}})",
        R"({"test": {"remote": {"apiKey": "hunter2-in-the-file\x"}}})",
        "{\"test\": {\"remote\": {\"apiKey\": \"hunter2-in-the-file\x01\"}}}",
        R"({"test": {"remote": {"apiKey": "hunter2-in-the-file)",
        R"({"test": {"remote": {"apiKey": hunter2-in-the-file}}})",
    };
    int i = 0;
    // The results are ignored on purpose, as the list mixes files that load with files that don't;
    // what matters is what they leave in the log.
    for (const char* text : files) vp::settings::load(write("secret" + std::to_string(i++), text));
    vp::log::info(vp::settings::describe());
    // Guards against an empty pass: with nothing recorded, the search for the secret would succeed
    // trivially.
    EXPECT_GT(vp::log::lines().size(), 3u);
    EXPECT_FALSE(vp::log::contains(kSecretValue));
}

// `depth` objects, each the only value of the one inside it, around `inner`.
std::string nested(int depth, const std::string& inner) {
    // Depth 2 around 1 gives {"k": {"k": 1}}. An opening is six characters long, which the
    // expected error columns below depend on.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"k\": ";
    text += inner;
    text.append(static_cast<size_t>(depth), '}');
    return text;
}

TEST_F(SettingsTest, AFileTooDeepOrTooLargeIsRefusedWholeAndTheDefaultsStand) {
    // Each file also sets the width, so that taking any part of it shows.
    const std::string width = R"({"test": {"window": {"width": 1920}}, "x": )";
    std::string longList = "[";
    // An entry is 13 characters, so 200000 of them make about 2.6 million, well past the 1 MB
    // limit, while the nesting stays shallow.
    for (int i = 0; i < 200000; ++i) longList += "\"house-unit\",";
    longList += "\"last\"]";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // The columns follow from the 43 characters of the prefix, whose outer object is level 1.
    // Level 2 opens at column 44, so level 33 opens 31 steps later: 44 + 31 x 6 = 230 for objects
    // and 44 + 31 = 75 for bare lists. Changing the prefix or the key in nested() moves these
    // numbers.
    const Case cases[] = {
        {"objects 20000 deep", width + nested(20000, "1") + "}", ":1:230: nested deeper than 32 levels"},
        {"a list in objects 50000 deep", width + nested(50000, "[[1]]") + "}", ":1:230: nested deeper than 32 levels"},
        {"lists alone", width + std::string(40, '[') + std::string(40, ']') + "}", ":1:75: nested deeper than 32 levels"},
        {"over 1 MB", width + longList + "}", "is larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the error count would include the lines of earlier cases.
        logged_.clear();
        EXPECT_FALSE(vp::settings::load(write("hostile", c.text)));
        EXPECT_EQ(kWidth.get(), 1280);
        // With exactly one error logged, the two checks below must both match the same line.
        EXPECT_EQ(count(vp::log::Level::Error), 1) << all();
        EXPECT_TRUE(logged(vp::log::Level::Error, c.error)) << all();
        EXPECT_TRUE(logged(vp::log::Level::Error, "all built-in defaults stand")) << all();
    }
}

TEST_F(SettingsTest, DepthUpToTheLimitLoadsAndBracketsInStringsDoNotCount) {
    // 32 levels in all: the top object, 30 of ours, and the list at the bottom.
    const std::string deep = R"({"test": {"window": {"width": 1920}}, "deep": )" + nested(30, R"(["]]}}{{[["])") + "}";
    // Level 32 is accepted where level 33 is refused above. The string in the innermost list holds
    // unbalanced brackets, so a depth count that looked inside strings would go over the limit
    // here.
    EXPECT_TRUE(vp::settings::load(write("deep", std::string(deep)))) << all();
    EXPECT_EQ(kWidth.get(), 1920);
    EXPECT_FALSE(logged(vp::log::Level::Error, "deeper")) << all();
    // The deep value reaches no setting, and its dotted key in the info line shows that the nested
    // part was walked rather than skipped.
    EXPECT_TRUE(logged(vp::log::Level::Info, "unknown setting \"deep.k.k.k")) << all();
}

}  // namespace
