/*
 * Runs a text script against the live engine and writes one answer line back per command. A line
 * goes from run to runLine, which splits it into words and hands them to a registered handler
 * through execute or, for `expect` and `until`, compares a query's answer with a wanted value.
 * Game time passes as runFrames steps the engine, and queued input changes wait for deliverInput.
 * The second half resolves names to objects, components and field addresses through three
 * functions that call one another, and turns words into typed values. Counts of errors, passes and
 * failures add up over the run and decide its exit status.
 */
#include "app/driver.h"

#include <cmath>
#include <exception>
#include <istream>
#include <ostream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vp {

using script::FieldChain;
using script::ObjectName;
using script::TargetName;

// Gives "error REASON", "ok VALUE", or a bare "ok" when the command has no value to report. A
// failed answer shows its text whatever hasValue says.
std::string Answer::line() const {
    std::string out = !ok ? "error " + text : hasValue ? "ok " + text : "ok";
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';  // one line per command, whatever a reason holds
    return out;
}

namespace {
// The list is a function-local static, so it is built on first use. Command sets register from
// static initialisers in other source files, whose order is not fixed, and a plain global might
// not be constructed yet when they run.
std::vector<std::function<void(Driver&)>>& commandSets() {
    static std::vector<std::function<void(Driver&)>> sets;
    return sets;
}

// The first component of `type` in hierarchy order on an active object, else on any object:
// the front of engine().findComponents(type, false), else of (type, true), without collecting
// the rest (a `wait` or an `expect` asks it every frame of a scene of thousands of objects).
Component* firstComponent(const TypeInfo& type) {
    Component* found = nullptr;
    // Two passes, active objects first: an active match late in the hierarchy wins over an
    // inactive one before it. The second pass runs when the first found nothing, and false from
    // the callback ends a walk at the first hit.
    for (bool includeInactive : {false, true}) {
        engine().walk([&](SceneObject* o) {
            if (includeInactive || o->activeInHierarchy())
                for (const auto& c : o->components())
                    if (c->alive() && c->typeInfo() && c->typeInfo()->isA(&type)) {
                        found = c.get();
                        return false;
                    }
            return true;
        });
        if (found) return found;
    }
    return nullptr;
}
}  // namespace

// A zero, negative, infinite or NaN step falls back to 1/60 s (NaN fails the `> 0` test), so
// framesFor can divide by it. Built-ins go in before the registered sets, and a set added after
// this point does not reach this driver.
Driver::Driver(double frameDt) : frameDt_(frameDt > 0 && std::isfinite(frameDt) ? frameDt : 1.0 / 60.0) {
    addBuiltins();
    for (const auto& install : commandSets()) install(*this);
}

// The returned true carries no news; it lets a file register its commands by initialising a
// namespace-scope constant with this call.
bool Driver::addCommandSet(std::function<void(Driver&)> install) {
    commandSets().push_back(std::move(install));
    return true;
}

// Assigning through the map replaces an earlier handler of the same name, so the last registration
// wins. The false marks a plain command, which `expect` and `until` refuse to ask.
void Driver::addCommand(std::string name, Handler handler) { commands_[std::move(name)] = {std::move(handler), false}; }

void Driver::addQuery(std::string name, Handler handler) { commands_[std::move(name)] = {std::move(handler), true}; }

bool Driver::hasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

bool Driver::isQuery(std::string_view name) const {
    auto it = commands_.find(name);
    return it != commands_.end() && it->second.query;
}

std::string Driver::summary() const {
    return std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

// ---- Running -------------------------------------------------------------------------------------

int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    int number = 0;
    script::LineRead read;
    // finished_ is tested before the read, so no further line is taken from the input once a quit
    // was seen. Both branches raise the number, so blank, comment and overlong lines count too and
    // reported numbers match the script.
    while (!finished_ && (read = script::readLine(in, line)) != script::LineRead::End) {
        std::string answer = read == script::LineRead::TooLong ? tooLong(++number) : runLine(line, ++number);
        // Flushed per answer, so a program driving this through a pipe gets the reply before it
        // has to send its next line. Blank and comment lines have an empty answer and print
        // nothing.
        if (!answer.empty()) out << answer << '\n' << std::flush;
    }
    out << summary() << '\n' << std::flush;
    return script::exitStatus(errors_, failed_);
}

// Reached from run, when the reader itself gave up on the line, and from runLine, for callers that
// pass a line in directly. The line counts as an error, and none of it is executed.
std::string Driver::tooLong(int lineNumber) {
    ++errors_;
    return Answer::error("line " + std::to_string(lineNumber) + " is longer than " +
                         std::to_string(script::kMaxLineBytes) + " bytes, the most a script line holds; skipped")
        .line();
}

std::string Driver::runLine(std::string_view line, int lineNumber) {
    if (line.size() > script::kMaxLineBytes) return tooLong(lineNumber);
    line = script::trimBlanks(line);
    // Tested after trimming, so an indented `#` line is a comment as well.
    if (line.empty() || line.front() == '#') return {};
    std::vector<std::string> words;
    std::string error;
    if (!script::splitWords(line, words, error)) {
        ++errors_;
        return Answer::error(error).line();
    }
    if (words.empty()) return {};
    const std::string& name = words.front();
    // `expect` and `until` are taken before the command table is looked at, so a command
    // registered under either name would not be reached from here. They get the trimmed line as
    // well, to quote it in a FAIL report.
    if (name == "expect" || name == "until")
        return expect(Args(words.begin() + 1, words.end()), std::string(line), lineNumber, name == "until");
    Answer answer = execute(words);
    // Errors are counted here and not in execute, because expect also calls execute and does its
    // own counting; counting in both places would count one failure twice.
    if (!answer.ok) ++errors_;
    if (engine().quitRequested()) finished_ = true;
    return answer.line();
}

// Looks up the first word and passes the rest as arguments. Whatever a handler throws becomes an
// error answer, so one failing command does not end the script.
Answer Driver::execute(const Args& words) {
    if (words.empty()) return Answer::error("no command");
    auto it = commands_.find(words.front());
    if (it == commands_.end()) return Answer::error("unknown command " + words.front());
    Args args(words.begin() + 1, words.end());
    try {
        return it->second.handler(*this, args);
    } catch (const std::exception& e) {
        return Answer::error(words.front() + " failed: " + e.what());
    } catch (...) {
        return Answer::error(words.front() + " failed");
    }
}

// Serves both checks: `expect` asks once, `until` asks again after each frame until the comparison
// holds or time runs out. Returns "pass", a FAIL line with the last value seen, or an error.
std::string Driver::expect(const Args& args, const std::string& line, int lineNumber, bool waiting) {
    const char* usage = waiting ? "usage: until QUERY OP VALUE [within SECONDS]" : "usage: expect QUERY OP VALUE";
    // A check that cannot be made errors, and counts as failed too.
    auto fail = [&](const std::string& reason) {
        ++errors_;
        ++failed_;
        return Answer::error(reason).line();
    };
    size_t opAt = 0;
    std::optional<script::CompareOp> op;
    // The search starts at 1 because word 0 must be the query's name; that also keeps
    // query.front() below valid. The first operator found splits the line, so a later one belongs
    // to the wanted value.
    for (size_t i = 1; i < args.size() && !op; ++i)
        if ((op = script::readCompareOp(args[i]))) opAt = i;
    if (!op) return fail(usage);
    size_t valueEnd = args.size();
    double within = 30;
    // For `until score OP 10 within 5` the words are score, OP, 10, within, 5: opAt is 1 and
    // valueEnd 5, the tail matches, and valueEnd drops to 3, leaving "10" as the value. With the
    // 10 left out, valueEnd drops to 2 and the usage error below follows.
    if (waiting && valueEnd >= opAt + 3 && args[valueEnd - 2] == "within") {
        auto s = script::readNumber(args[valueEnd - 1]);
        // Written as negated comparisons so that NaN is refused too. The frame limit is checked
        // separately, since a small frame step can turn a permitted number of seconds into too
        // many frames.
        if (!s || !(*s >= 0) || !(*s <= kMaxSeconds) || framesFor(*s) > kMaxFrames)
            return fail("within takes a number of seconds 0.." + script::formatDouble(kMaxSeconds) + ", got " +
                        args[valueEnd - 1]);
        within = *s;
        valueEnd -= 2;
    }
    if (valueEnd <= opAt + 1) return fail(usage);
    std::string want = script::joinWords(args, opAt + 1, valueEnd);
    Args query(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(opAt));
    auto it = commands_.find(query.front());
    if (it == commands_.end()) return fail("unknown command " + query.front());
    // Refused before anything runs: `until` repeats its question after each frame, which would
    // repeat the effects of a plain command.
    if (!it->second.query) return fail(query.front() + " does not answer a value");

    // Asks the query once. A successful answer without a value reads as "none", so a script can
    // compare against that word; on an error `got` keeps its earlier text.
    auto ask = [&](std::string& got) {
        Answer a = execute(query);
        if (!a.ok) return a;
        got = a.hasValue ? a.text : "none";
        return a;
    };
    std::string got;
    Answer a = ask(got);
    if (!a.ok) return fail(a.text);
    // Compared before a frame runs, so an `until` that already holds takes no game time.
    bool holds = script::compareAnswer(got, *op, want);
    if (waiting) {
        const int64_t maxFrames = framesFor(within);
        // With the default 30 s and a 1/60 s step this is at most 1800 frames; `within 0` gives
        // none, so the first answer decides. After a frame in which the game asks to quit, the
        // query is asked once more and the loop ends.
        for (int64_t n = 0; !holds && n < maxFrames && !finished_; ++n) {
            runFrames(1);
            a = ask(got);
            if (!a.ok) return fail(a.text);
            holds = script::compareAnswer(got, *op, want);
        }
    }
    if (engine().quitRequested()) finished_ = true;
    if (holds) {
        ++passed_;
        return "pass";
    }
    // A check that was made and did not hold raises failed_ alone; errors_ is for checks that
    // could not be made.
    ++failed_;
    return "FAIL line " + std::to_string(lineNumber) + ": " + line + " (got " + got + ")";
}

// Rounds up, so a wait is not cut short: 0.02 s at 1/60 s is 1.2 steps and gives 2 frames. The
// 1e-9 absorbs division noise, so 6.0000000000001 gives 6 frames and not 7.
int64_t Driver::framesFor(double seconds) const {
    const double n = std::ceil(seconds / frameDt_ - 1e-9);
    // One past the limit is the "too many" mark callers test for. Returning it before the cast
    // matters, as converting an out-of-range double to an integer is undefined.
    if (!(n <= static_cast<double>(kMaxFrames))) return kMaxFrames + 1;  // NaN too
    return n < 0 ? 0 : static_cast<int64_t>(n);
}

// Steps the engine `count` times, or not at all for zero or less. It stops right after the frame
// in which a quit was requested and sets finished_, which also ends a waiting `until` and the
// script loop.
void Driver::runFrames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        engine().frame(frameDt_);
        if (engine().quitRequested()) {
            finished_ = true;
            return;
        }
    }
}

void Driver::queueInput(std::function<void()> change) { pendingInput_.push_back(std::move(change)); }

void Driver::deliverInput() {
    std::vector<std::function<void()>> changes;
    // The queue is swapped out before it is run, because a change may queue another one. That one
    // lands in pendingInput_ for the next delivery and cannot disturb the vector being walked.
    changes.swap(pendingInput_);
    for (auto& change : changes) change();
}

// ---- Names ---------------------------------------------------------------------------------------

namespace {

const TypeInfo* sceneObjectType() { return TypeSlot<SceneObject>::info; }

// The child of `parent` (a root when nullptr) that a path step names.
SceneObject* stepInto(SceneObject* parent, const script::PathStep& step) {
    if (parent) {
        const auto& children = parent->transform().children();
        // An index of zero or more picks by position, a negative one means the step goes by name.
        // A destroyed object at the asked position gives nullptr; its neighbour is not taken in
        // its place.
        if (step.index >= 0) {
            Transform* t = parent->transform().child(static_cast<size_t>(step.index));
            return t && !t->object()->destroyed() ? t->object() : nullptr;
        }
        for (Transform* t : children)
            if (!t->object()->destroyed() && t->object()->name == step.name) return t->object();
        return nullptr;
    }
    std::vector<SceneObject*> roots = engine().roots();
    if (step.index >= 0) {
        if (static_cast<size_t>(step.index) >= roots.size()) return nullptr;
        SceneObject* r = roots[static_cast<size_t>(step.index)];
        return r->destroyed() ? nullptr : r;
    }
    // Siblings may share a name; the first one not destroyed is taken.
    for (SceneObject* r : roots)
        if (!r->destroyed() && r->name == step.name) return r;
    return nullptr;
}

// The target a live identity stands for: a component with its dynamic type, or an object.
DriverTarget targetOf(Identity* id) {
    DriverTarget t;
    // A null or dead identity, and an asset further down, leaves the target empty. Callers
    // recognise that by a null item.
    if (!id || !id->alive()) return t;
    if (id->identityKind() == IdentityKind::Component) {
        auto* c = static_cast<Component*>(id);
        t.type = c->typeInfo();
        t.item = c;
        // `self` is the base address field lookups start from. It is made from the Component
        // pointer, after the downcast, since an Identity pointer to the same object may hold a
        // different address.
        t.self = static_cast<void*>(c);
    } else if (id->identityKind() == IdentityKind::Object) {
        auto* o = static_cast<SceneObject*>(id);
        t.type = sceneObjectType();
        t.item = o;
        t.self = static_cast<void*>(o);
    }
    return t;
}

const FieldInfo* anyField(const TypeInfo& type, std::string_view name) {
    // A field of the instance hides a static one of the same name.
    if (const FieldInfo* f = type.field(name)) return f;
    return type.staticField(name);
}

}  // namespace

// Parses the word, then resolves it. Error means the word cannot be right as written, such as bad
// syntax or an unknown type; Missing means it is well formed but nothing is there at the moment.
// The two functions below keep the same split.
Found Driver::findObject(std::string_view word, SceneObject*& out, std::string& error) const {
    out = nullptr;
    ObjectName name;
    if (!script::parseObjectName(word, name, error)) return Found::Error;
    return resolveObject(name, out, error);
}

Found Driver::findTarget(std::string_view word, DriverTarget& out, std::string& error) const {
    out = {};
    TargetName name;
    if (!script::parseTargetName(word, name, error)) return Found::Error;
    return resolveTarget(name, out, error);
}

Found Driver::findField(std::string_view word, FieldSlot& out, std::string& error) const {
    out = {};
    FieldChain chain;
    if (!script::parseFieldChain(word, chain, error)) return Found::Error;
    return resolveChain(chain, out, error);
}

// Handles the three forms of an object name: a field holding a reference, a target whose object is
// meant, and a path from a root or from the object carrying a component type. It calls
// resolveChain and resolveTarget, which call back here for the names nested inside theirs.
Found Driver::resolveObject(const ObjectName& name, SceneObject*& out, std::string& error) const {
    out = nullptr;
    if (name.chain) {
        FieldSlot slot;
        Found f = resolveChain(*name.chain, slot, error);
        if (f == Found::Error) return f;
        // The kind is checked before Missing is passed on, so naming a field that is no reference
        // is an error even while its owner does not exist.
        if (slot.desc->kind != ValueKind::Ref) {
            error = "the field is a " + slot.desc->name + ", not a reference to an object";
            return Found::Error;
        }
        if (f == Found::Missing) return f;
        Identity* id = slot.desc->refGet(slot.addr);
        if (!id) return Found::Missing;
        if (id->identityKind() == IdentityKind::Asset) {
            error = "the field refers to an asset, not an object";
            return Found::Error;
        }
        // A reference to a component stands for the object that carries it.
        out = id->identityKind() == IdentityKind::Object ? static_cast<SceneObject*>(id)
                                                          : static_cast<Component*>(id)->object();
        if (out && out->destroyed()) out = nullptr;
        // A path below the field's object goes on through its children.
        for (size_t i = 0; out && i < name.path.size(); ++i) out = stepInto(out, name.path[i]);
        return out ? Found::Yes : Found::Missing;
    }
    if (name.target) {
        DriverTarget t;
        Found f = resolveTarget(*name.target, t, error);
        if (f != Found::Yes) return f;
        out = t.item->identityKind() == IdentityKind::Object ? static_cast<SceneObject*>(t.item)
                                                             : static_cast<Component*>(t.item)->object();
        return out ? Found::Yes : Found::Missing;
    }
    SceneObject* current = nullptr;
    size_t first = 0;
    if (!name.carrierType.empty()) {
        const TypeInfo* type = registry().find(name.carrierType);
        if (!type) {
            error = "unknown type " + name.carrierType;
            return Found::Error;
        }
        if (type->category != TypeInfo::Category::Component) {
            error = name.carrierType + " is not a component type";
            return Found::Error;
        }
        // Active carriers come first, as firstComponent searches. The path then starts below the
        // carrier, with its step 0 naming a child.
        Component* found = firstComponent(*type);
        if (!found) return Found::Missing;
        current = found->object();
    } else {
        if (name.path.empty()) {
            error = "an empty path";
            return Found::Error;
        }
        current = stepInto(nullptr, name.path.front());
        // Step 0 has just been used to pick the root, so the walk below starts at 1. For the steps
        // A, B, C, A is a root, B its child and C a child of B.
        first = 1;
    }
    for (size_t i = first; current && i < name.path.size(); ++i) current = stepInto(current, name.path[i]);
    out = current;
    return current ? Found::Yes : Found::Missing;
}

// Finds the component or object a name means. When the result is Missing, `out.type` still holds
// the type as far as it is known; resolveChain depends on that to check field names on a target
// that is not there.
Found Driver::resolveTarget(const TargetName& name, DriverTarget& out, std::string& error) const {
    out = {};
    if (name.chain) {
        FieldSlot slot;
        Found f = resolveChain(*name.chain, slot, error);
        if (f == Found::Error) return f;
        if (slot.desc->kind != ValueKind::Ref) {
            error = "the field is a " + slot.desc->name + ", not a reference to a behaviour";
            return Found::Error;
        }
        // The declared type goes in first and stays when the reference is empty or dead. A live
        // target replaces it with its own type, which may be a derived one.
        out.type = slot.desc->targetType() ? slot.desc->targetType() : sceneObjectType();
        if (f == Found::Missing) return f;
        Identity* id = slot.desc->refGet(slot.addr);
        if (id && id->identityKind() == IdentityKind::Asset) {
            error = "the field refers to an asset, not a behaviour";
            return Found::Error;
        }
        DriverTarget t = targetOf(id);
        if (!t.item) return Found::Missing;
        if (!t.type) t.type = out.type;
        out = t;
        return Found::Yes;
    }
    const TypeInfo* type = registry().find(name.type);
    if (!type) {
        error = "unknown type " + name.type;
        return Found::Error;
    }
    out.type = type;
    if (type == sceneObjectType()) {
        if (!name.object) {
            error = "SceneObject is named with its object: OBJECT:SceneObject";
            return Found::Error;
        }
        SceneObject* o = nullptr;
        Found f = resolveObject(*name.object, o, error);
        if (f != Found::Yes) return f;
        out = targetOf(o);
        return Found::Yes;
    }
    // A type that is not a component, named alone, falls through with `c` null: Missing, but with
    // out.type set. That is how resolveChain reaches static fields of such a type.
    bool component = type->category == TypeInfo::Category::Component;
    if ((name.object || name.index) && !component) {
        error = name.type + " is not a component type";
        return Found::Error;
    }
    Component* c = nullptr;
    if (name.object) {
        SceneObject* o = nullptr;
        Found f = resolveObject(*name.object, o, error);
        if (f != Found::Yes) return f;
        c = o->getComponent(*type);
    } else if (name.index) {
        // The index counts over inactive objects too (the true), unlike a bare type name, which
        // prefers an active one. An index outside the list is Missing, not an error.
        std::vector<Component*> all = engine().findComponents(*type, true);
        if (*name.index >= 0 && static_cast<size_t>(*name.index) < all.size()) c = all[static_cast<size_t>(*name.index)];
    } else if (component) {
        // The type's registered instance is preferred while it is alive; otherwise the scene is
        // searched.
        Identity* single = type->instance();
        if (single && single->alive() && single->identityKind() == IdentityKind::Component) {
            c = static_cast<Component*>(single);
        } else {
            c = firstComponent(*type);
        }
    }
    if (!c || !c->alive()) return Found::Missing;
    out = targetOf(c);
    if (!out.type) out.type = type;
    return Found::Yes;
}

// Walks a field chain, keeping two things in step: `desc`, the type of the value reached, and
// `addr`, where it lives or nullptr once something is absent. For `items[2].name` on a missing
// target, desc still goes from list to element to field, so the result is Missing, while a wrong
// name would be an Error.
Found Driver::resolveChain(const FieldChain& chain, FieldSlot& out, std::string& error) const {
    out = {};
    DriverTarget target;
    Found found = resolveTarget(chain.target, target, error);
    if (found == Found::Error) return found;
    if (!target.type) return Found::Missing;
    // Walk every step even past a missing value, so a misspelt name is an error either way.
    const TypeDesc* desc = nullptr;
    void* addr = nullptr;
    {
        const std::string& first = chain.steps.front().field;
        if (const FieldInfo* f = target.type->field(first)) {
            desc = f->type;
            addr = target.self && found == Found::Yes ? f->in(target.self) : nullptr;
        } else if (const FieldInfo* s = target.type->staticField(first)) {
            desc = s->type;
            // A static field has its address without an instance, so this can end in Yes although
            // the target was Missing.
            addr = s->staticAddr;
        } else {
            error = target.type->name + " has no field " + first;
            return Found::Error;
        }
    }
    std::string where = chain.steps.front().field;
    for (size_t i = 1; i < chain.steps.size(); ++i) {
        const script::FieldStep& step = chain.steps[i];
        if (step.field.empty()) {
            if (desc->kind != ValueKind::List) {
                error = where + " is not a list";
                return Found::Error;
            }
            if (addr) {
                size_t n = desc->size(addr);
                // An index past the end makes the value missing, and the walk goes on with the
                // element's type. A negative index turns into a huge size_t and fails the same
                // test.
                addr = static_cast<size_t>(step.index) < n ? desc->at(addr, static_cast<size_t>(step.index)) : nullptr;
            }
            desc = desc->element;
            where += "[" + std::to_string(step.index) + "]";
            continue;
        }
        const TypeInfo* type = nullptr;
        void* self = nullptr;
        if (desc->kind == ValueKind::Record) {
            type = desc->targetType();
            // A record lies inside its owner, so its own address is the base for its fields; a
            // reference has to be followed to another object.
            self = addr;
        } else if (desc->kind == ValueKind::Ref) {
            Identity* id = addr ? desc->refGet(addr) : nullptr;
            if (id && id->identityKind() == IdentityKind::Asset) {
                error = where + " refers to an asset, which has no fields here";
                return Found::Error;
            }
            DriverTarget t = targetOf(id);
            // The live object's own type comes before the declared one, so fields of a derived
            // type can be named. While the reference is empty the declared type is what is known,
            // and a field found just in the derived type is then an error.
            type = t.type ? t.type : desc->targetType() ? desc->targetType() : sceneObjectType();
            self = t.self;
        } else {
            error = where + " is a " + desc->name + " and has no fields";
            return Found::Error;
        }
        const FieldInfo* f = type ? anyField(*type, step.field) : nullptr;
        if (!f) {
            error = (type ? type->name : where) + " has no field " + step.field;
            return Found::Error;
        }
        desc = f->type;
        // A static field brings the address back even after an empty reference; otherwise a
        // missing `self` keeps the result missing.
        addr = f->staticAddr ? f->staticAddr : self ? f->in(self) : nullptr;
        where += "." + step.field;
    }
    // The description is filled in for Missing too, since callers test the field's kind before
    // they look at whether it exists.
    out.desc = desc;
    out.addr = addr;
    return addr ? Found::Yes : Found::Missing;
}

// ---- Values from words ---------------------------------------------------------------------------

namespace {

std::string_view trim(std::string_view s) { return script::trimBlanks(s); }

// Splits "a, b, [c, d]" at its top-level commas, quotes and brackets respected.
std::vector<std::string> splitTopLevel(std::string_view inner) {
    std::vector<std::string> out;
    if (trim(inner).empty()) return out;
    int depth = 0;
    bool quoted = false;
    std::string cur;
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (quoted) {
            // Quotes and escapes stay in the part, for readValue to undo later. The character
            // after a backslash is copied unseen, so an escaped quote does not end the text.
            cur += c;
            if (c == '\\' && i + 1 < inner.size()) cur += inner[++i];
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '(' || c == '[' || c == '{') ++depth;
        else if (c == ')' || c == ']' || c == '}') --depth;
        else if (c == ',' && depth == 0) {
            out.emplace_back(trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last part has no comma after it and is added here. A trailing comma therefore yields an
    // empty last part: "a," gives "a" and "".
    out.emplace_back(trim(cur));
    return out;
}

// The numbers of "(a, b, c)" or "a, b, c" as floats; false when one is not a number, or (with
// `error` saying so) past a float's range.
bool readNumbers(std::string_view text, std::vector<float>& out, std::string& error) {
    text = trim(text);
    // One outer pair of parentheses is optional: "(1, 2)" and "1, 2" read the same. Empty input
    // returns false through the last line.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    out.clear();
    for (const std::string& part : splitTopLevel(text)) {
        auto n = script::readNumber(part);
        if (!n) return false;
        auto f = script::toFloat(*n);
        if (!f) {
            error = "(" + part + " is past a float's range, " + script::kFloatRange + ")";
            return false;
        }
        out.push_back(*f);
    }
    return !out.empty();
}

}  // namespace

// Reads a word when no declared type guides it, so the order decides. Quoted text goes first,
// which keeps "true" in quotes a string; whole numbers go before decimals, so 3 stays an integer
// and 3.5 becomes a double. What fits nothing else is text.
Value Driver::readLooseValue(std::string_view word) {
    if (script::isQuotedText(word)) return Value(script::unquote(word));
    if (word == "true") return Value(true);
    if (word == "false") return Value(false);
    if (word == "none") return Value();
    if (auto i = script::readInteger(word)) return Value(*i);
    if (auto d = script::readNumber(word)) return Value(*d);
    return Value(script::unquote(word));
}

// Reads a word as the kind `desc` declares. False comes with a reason in `error`, and `out` is
// assigned just when a value was read.
bool Driver::readValue(std::string_view word, const TypeDesc& desc, Value& out, std::string& error) const {
    word = trim(word);
    // References and lists read their own quotes (quoted path steps, quoted list entries).
    const bool raw = desc.kind == ValueKind::Ref || desc.kind == ValueKind::List;
    const std::string text = raw ? std::string(word) : script::unquote(word);
    switch (desc.kind) {
        case ValueKind::Bool:
            if (text == "true" || text == "1") out = Value(true);
            else if (text == "false" || text == "0") out = Value(false);
            else return error = "expected true or false, got " + std::string(word), false;
            return true;
        case ValueKind::Int:
            if (auto i = script::readInteger(text)) out = Value(*i);
            else if (auto d = script::readNumber(text)) out = Value(*d);
            else return error = "expected a whole number, got " + std::string(word), false;
            return true;
        case ValueKind::Float:
            if (auto d = script::readNumber(text)) out = Value(*d);
            else return error = "expected a number, got " + std::string(word), false;
            return true;
        case ValueKind::String: out = Value(text); return true;
        case ValueKind::Enum: {
            const TypeInfo* type = desc.targetType();
            int64_t v = 0;
            if (type && type->enumValue(text, v)) {
                out = Value(EnumValue{type, v});
                return true;
            }
            // A plain number is accepted when no enumerator has that name, without a check that
            // the type has such a value.
            if (auto i = script::readInteger(text)) {
                out = Value(*i);
                return true;
            }
            error = std::string(word) + " is not an enumerator of " + (type ? type->name : desc.name);
            if (type && !type->enumerators.empty()) {
                error += " (";
                for (size_t i = 0; i < type->enumerators.size(); ++i)
                    error += (i ? ", " : "") + type->enumerators[i].first;
                error += ")";
            }
            return false;
        }
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4:
        case ValueKind::Quat:
        case ValueKind::Color: {
            if (desc.kind == ValueKind::Color && !text.empty() && text.front() == '#') {
                auto c = Color::parseHex(text);
                if (!c) return error = "expected a colour #RRGGBB or #RRGGBBAA, got " + text, false;
                out = Value(*c);
                return true;
            }
            std::vector<float> n;
            // A quaternion is given as three Euler angles, so it wants 3 numbers like a Vec3; a
            // colour wants 3 and may have a fourth for alpha.
            size_t want = desc.kind == ValueKind::Vec2 ? 2 : desc.kind == ValueKind::Vec4 ? 4 : 3;
            std::string range;
            bool ok = readNumbers(text, n, range) &&
                      (n.size() == want || (desc.kind == ValueKind::Color && n.size() == 4));
            if (!ok) {
                error = "expected " + std::string(desc.kind == ValueKind::Quat ? "Euler angles (x, y, z)"
                                                  : desc.kind == ValueKind::Color ? "a colour (r, g, b[, a])"
                                                  : want == 2 ? "(x, y)" : want == 3 ? "(x, y, z)" : "(x, y, z, w)") +
                        ", got " + text + (range.empty() ? "" : " " + range);
                return false;
            }
            // The value is built by count, not by kind: Euler angles and a three-part colour both
            // go out as a Vec3.
            if (n.size() == 2) out = Value(Vec2(n[0], n[1]));
            else if (n.size() == 3) out = Value(Vec3(n[0], n[1], n[2]));
            else out = Value(Vec4(n[0], n[1], n[2], n[3]));
            return true;
        }
        case ValueKind::List: {
            std::string_view t = trim(text);
            if (t.size() < 2 || t.front() != '[' || t.back() != ']') return error = "expected a list [a, b, ...], got " + text, false;
            Value::List items;
            for (const std::string& part : splitTopLevel(t.substr(1, t.size() - 2))) {
                Value v;
                // Reads each entry by the element type, so nested lists work by recursion. The
                // entry's position is put before its error: for a list of floats, "[1, x]" reports
                // "[1]: expected a number, got x".
                if (!readValue(part, *desc.element, v, error)) {
                    error = "[" + std::to_string(items.size()) + "]: " + error;
                    return false;
                }
                items.push_back(std::move(v));
            }
            out = Value(std::move(items));
            return true;
        }
        case ValueKind::Ref: {
            if (text == "none") {
                out = Value();
                return true;
            }
            SceneObject* o = nullptr;
            Found f = findObject(text, o, error);
            if (f == Found::Error) return false;
            // Missing is an error here, as there is no object to point the field at; clearing a
            // reference takes the word `none`.
            if (f == Found::Missing) return error = "no object " + text, false;
            // A field of a component type takes the object's component of that type.
            const TypeInfo* target = desc.targetType();
            if (target && target->category == TypeInfo::Category::Component) {
                Component* c = o->getComponent(*target);
                if (!c) return error = text + " has no " + target->name, false;
                out = Value(static_cast<const Identity*>(c));
                return true;
            }
            out = Value(static_cast<const Identity*>(o));
            return true;
        }
        case ValueKind::Record:
            error = "a record is set field by field (TARGET.FIELD.FIELD VALUE)";
            return false;
        case ValueKind::Curve:
        case ValueKind::Event:
            error = "a " + desc.name + " cannot be written from a script";
            return false;
    }
    // Reached by a kind that none of the cases above handles.
    error = "unsupported value";
    return false;
}

}  // namespace vp
