// The headless driver: reads a script of commands (shared/driver.md), plays the game through
// them and answers one line per command. Commands live in a table by name, so every subsystem
// adds its own (`click`, `ads`, `event` ...) with addCommand / addQuery.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_text.h"
#include "platform/reflect/registry.h"

namespace vp {

// What a command answers: ok (with or without a value) or an error with its reason.
struct Answer {
    bool ok = true;         // false: an error
    bool hasValue = false;  // "ok VALUE" rather than "ok"
    std::string text;       // the value, or the error's reason

    // ok, no value.
    static Answer done() { return {}; }
    // ok VALUE (VALUE already formatted).
    static Answer value(std::string text) { return {true, true, std::move(text)}; }
    // ok none.
    static Answer none() { return value("none"); }
    // error REASON.
    static Answer error(std::string reason) { return {false, false, std::move(reason)}; }
    // The output line: "ok", "ok VALUE" or "error REASON".
    std::string line() const;
};

// How a name turned out: found, naming nothing (queries answer none), or not readable / of an
// unknown type, field or method (always an error).
enum class Found { Yes, Missing, Error };

// A behaviour named by a TARGET, or a type alone for its static values.
struct DriverTarget {
    const TypeInfo* type = nullptr;  // the type whose fields and methods apply (dynamic type when live)
    Identity* item = nullptr;        // the component, or the object for OBJECT:SceneObject; nullptr when none
    void* self = nullptr;            // the address fields are read from (Component* or SceneObject*)
};

// Where a field's value lives.
struct FieldSlot {
    const TypeDesc* desc = nullptr;  // the field's type
    void* addr = nullptr;            // its storage; nullptr when the value is missing
};

// Runs scripts: a table of commands by name, the counts of the run, and the naming of objects,
// behaviours and fields the commands share.
class Driver {
public:
    // The words after the command's name, quotes kept (script::unquote takes them off).
    using Args = std::vector<std::string>;
    // A command: answers ok / ok VALUE / error; exceptions it throws become errors.
    using Handler = std::function<Answer(Driver&, const Args&)>;

    // A driver with the built-in commands and every registered command set, running frames of
    // `frameDt` real seconds.
    explicit Driver(double frameDt = 1.0 / 60.0);

    // Registers commands every driver gets, from a subsystem's own file (returns true, for a
    // static initialiser): static const bool added = Driver::addCommandSet([](Driver& d) { ... });
    static bool addCommandSet(std::function<void(Driver&)> install);

    // Adds (or replaces) a command that acts; it cannot stand as the QUERY of expect / until.
    void addCommand(std::string name, Handler handler);
    // Adds (or replaces) a command that answers a value usable by expect, print and until.
    void addQuery(std::string name, Handler handler);
    // Whether a command of that name exists.
    bool hasCommand(std::string_view name) const;
    // Whether the command of that name answers a value.
    bool isQuery(std::string_view name) const;

    // Runs every line of `in`, writing one answer line each to `out` and the summary last;
    // returns the exit status (2 errored, 1 an expect failed, 0 all well).
    int run(std::istream& in, std::ostream& out);
    // Runs one script line (numbered from 1) and returns its output line; "" for a line skipped.
    std::string runLine(std::string_view line, int lineNumber);
    // The error line for line `lineNumber`, past script::kMaxLineBytes and not run (counted as an
    // error); script::readLine tells such a line.
    std::string tooLong(int lineNumber);
    // Runs a command given as words; the answer is not counted as an error by itself.
    Answer execute(const Args& words);
    // Whether the run has ended (quit, or the game asked to quit).
    bool finished() const { return finished_; }
    // Checks (expect, until) that passed so far.
    int passed() const { return passed_; }
    // Checks that failed, or could not be made, so far.
    int failed() const { return failed_; }
    // Lines that answered an error so far.
    int errors() const { return errors_; }
    // The "N passed, M failed" line.
    std::string summary() const;

    // ---- For commands --------------------------------------------------------------------------

    // The longest real time one `run` or `until ... within` may ask for: a week, far past any
    // scenario, and short of the counts of frames that stop fitting in a number.
    static constexpr double kMaxSeconds = 7 * 24 * 3600;
    // The most frames one command may run.
    static constexpr int64_t kMaxFrames = 100'000'000;
    // The whole frames that cover `seconds` of real time; kMaxFrames + 1 past that bound.
    int64_t framesFor(double seconds) const;
    // Real seconds of one frame.
    double frameDt() const { return frameDt_; }
    // Runs `count` frames; stops early when the game asks to quit.
    void runFrames(int64_t count);
    // Queues an input change for the input phase of the next frame.
    void queueInput(std::function<void()> change);
    // Applies the queued input changes; called by the input phase just before the input model
    // latches its frame.
    void deliverInput();

    // Resolves an OBJECT, inactive objects included.
    Found findObject(std::string_view word, SceneObject*& out, std::string& error) const;
    // Resolves a TARGET; with Missing, `out.type` is still set when the type is known.
    Found findTarget(std::string_view word, DriverTarget& out, std::string& error) const;
    // Resolves TARGET.FIELD... to the field's storage (static values need no instance).
    Found findField(std::string_view word, FieldSlot& out, std::string& error) const;
    // Reads a script word as a value of `desc` (numbers, true/false, texts, enumerators by name or
    // number, (x, y, z), [a, b], objects by OBJECT or none); false with `error` when it cannot.
    bool readValue(std::string_view word, const TypeDesc& desc, Value& out, std::string& error) const;
    // Reads a word with no type to go by: a number, true/false, none, or a text.
    static Value readLooseValue(std::string_view word);

private:
    struct Entry {
        Handler handler;
        bool query = false;
    };
    // Runs expect / until and returns its output line.
    std::string expect(const Args& args, const std::string& line, int lineNumber, bool waiting);
    void addBuiltins();
    Found resolveObject(const script::ObjectName& name, SceneObject*& out, std::string& error) const;
    Found resolveTarget(const script::TargetName& name, DriverTarget& out, std::string& error) const;
    Found resolveChain(const script::FieldChain& chain, FieldSlot& out, std::string& error) const;

    std::map<std::string, Entry, std::less<>> commands_;
    std::vector<std::function<void()>> pendingInput_;
    double frameDt_;
    int passed_ = 0;
    int failed_ = 0;
    int errors_ = 0;
    bool finished_ = false;
};

}  // namespace vp
