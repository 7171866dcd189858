// A driver script from the fuzzer. Each line first goes through the script text functions on its
// own, with the promises they make checked (a quoted text splits back into one word and unquotes
// to the same text; a number printed reads back as the same number); then the whole script plays
// the headless game as `vorthane --headless` would: a fresh in-memory store, scene 0 loaded, one
// answer per line. Frames are budgeted per input so `run 1e9` ends; the game asks to quit once
// the budget is spent, which stops the driver as the game's own quit does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/driver.h"
#include "app/script_text.h"
#include "fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/services.h"
#include "platform/transition/fader.h"
#include "platform/ui/event_system.h"

namespace {

namespace script = vp::script;

// Frames one input may run: five seconds of game time, enough for a scene load and a few taps,
// while the fuzzer still gets through tens of inputs a second.
constexpr int kFrameBudget = 300;
// Lines of one input that are played; the text checks see every line.
constexpr int kPlayedLines = 200;
int framesRun = 0;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

bool sameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void checkNumberWord(std::string_view word) {
    std::optional<double> d = script::readNumber(word);
    if (!d) return;
    std::optional<double> back = script::readNumber(script::formatDouble(*d));
    check(back && sameNumber(*back, *d));
    if (std::isfinite(*d) && std::fabs(*d) <= std::numeric_limits<float>::max()) {
        const float f = static_cast<float>(*d);
        std::optional<double> fb = script::readNumber(script::formatFloat(f));
        check(fb && sameNumber(static_cast<float>(*fb), f));
    }
    (void)script::formatNumber(*d);
}

// The text side of one line: words, quotes, numbers, names, comparisons.
void checkText(std::string_view line) {
    const std::string quoted = script::quote(line);
    check(script::isQuotedText(quoted));
    check(script::unquote(quoted) == line);
    std::vector<std::string> one;
    std::string error;
    check(script::splitWords(quoted, one, error) && one.size() == 1 && one[0] == quoted);

    std::vector<std::string> words;
    if (!script::splitWords(line, words, error)) {
        check(!error.empty());
        return;
    }
    for (const std::string& w : words) {
        check(!w.empty());
        (void)script::unquote(w);
        (void)script::readInteger(w);
        checkNumberWord(w);
        (void)script::readCompareOp(w);
        (void)vp::Driver::readLooseValue(w);
        script::ObjectName object;
        script::TargetName target;
        script::FieldChain chain;
        (void)script::parseObjectName(w, object, error);
        (void)script::parseTargetName(w, target, error);
        (void)script::parseFieldChain(w, chain, error);
    }
    (void)script::groupBracketed(words);
    for (size_t i = 0; i + 2 < words.size(); ++i)
        if (auto op = script::readCompareOp(words[i + 1])) (void)script::compareAnswer(words[i], *op, words[i + 2]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vpfuzz::startQuietly();
    vp::engine().addSystem(vp::Phase::EndOfFrame, "fuzz.budget", [] {
        if (++framesRun >= kFrameBudget) vp::engine().quit();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (std::string_view line : lines) checkText(line);

    // The game as it starts for a script: an empty store, fixed seeds, scene 0 switched on.
    vp::Engine& eng = vp::engine();
    eng.setTimeScale(1);
    eng.reset();
    vp::sdk::resetAll();
    vp::input().reset();
    vp::fader().reset();
    vp::eventSystem().reset();
    vp::prefs().deleteAll();
    vp::random::seed(7);
    vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
    vp::log::clearRecord();
    framesRun = 0;
    auto driver = std::make_unique<vp::Driver>(1.0 / 60.0);
    vp::removeFrameSystems();
    vp::installFrameSystems(*driver);
    if (!vp::scenes().loadNow(0)) __builtin_trap();

    int number = 0;
    for (std::string_view line : lines) {
        if (driver->finished() || number >= kPlayedLines) break;
        const std::string answer = driver->runLine(line, ++number);
        check(answer.find('\n') == std::string::npos);  // one answer line per command
    }
    (void)driver->summary();
    // The world goes with the input, so nothing of it is left for the exit, when the statics its
    // destroyed hooks reach may already be gone.
    eng.setTimeScale(1);
    eng.reset();
    return 0;
}
