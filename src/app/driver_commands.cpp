// The driver's built-in commands: time, scenes and objects, behaviours through the registry,
// input, the wall clock, the progress store, checks.
#include <climits>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace vp {

namespace {

using Args = Driver::Args;

// Counted in frames rather than on the wall clock: load turns it into a frame limit, about 1800
// single frames at 1/60 s each.
constexpr double kLoadTimeout = 30;        // seconds of frames before `load` gives up
// The usage text in timescale spells out 0..100 by hand, so the two have to change together.
constexpr double kMaxTimeScale = 100;

// Handlers reply with this when the count or shape of the words is wrong; the output line then
// reads, for example, "error usage: frames N".
Answer usage(const char* text) { return Answer::error(std::string("usage: ") + text); }

Answer boolAnswer(bool b) { return Answer::value(b ? "true" : "false"); }

// Going through Value gives a vector the same printed form here as when get or call prints one.
Answer vecAnswer(Vec3 v) { return Answer::value(script::formatValue(Value(v))); }

// Answers a query about one object: none when it names nothing.
template <class F>
Answer objectQuery(Driver& d, const Args& a, const char* use, F&& answer) {
    // The word count is checked before a[0] is read, so an empty argument list ends here with the
    // caller's own usage text.
    if (a.size() != 1) return usage(use);
    SceneObject* o = nullptr;
    std::string error;
    // A name that matches nothing is an ordinary answer here, so a script can expect none; move
    // treats the same result as an error.
    switch (d.findObject(a[0], o, error)) {
        case Found::Error: return Answer::error(error);
        case Found::Missing: return Answer::none();
        case Found::Yes: break;
    }
    // Reached on Found::Yes alone, which is why the callback can take a reference and needs no
    // null check.
    return answer(*o);
}

// Three numbers "X Y Z" or one "(x, y, z)"; false when they are not, with `error` set when one
// is past a float's range.
bool readVec3(const Args& words, Vec3& out, std::string& error) {
    // Numbers are gathered across all the words, so it does not matter how the script spaced them:
    // "1 2 3" and "(1, 2, 3)" both end as three entries.
    std::vector<float> n;
    for (const std::string& w : words) {
        std::string t = w;
        // Brackets and commas become spaces, so one word "(1,2,3)" splits into three parts below,
        // while "(1,", "2,", "3)" give one part each.
        for (char& c : t)
            if (c == '(' || c == ')' || c == ',') c = ' ';
        std::vector<std::string> parts;
        if (!script::splitWords(t, parts, error)) return false;
        for (const std::string& p : parts) {
            // A part that is no number fails without setting `error`; move reads an empty `error`
            // as a wrong shape and answers with its usage line.
            auto x = script::readNumber(p);
            if (!x) return false;
            auto f = script::toFloat(*x);
            // The comma expression stores the reason first and then returns false, so this failure
            // is told apart from a wrong shape.
            if (!f) return error = p + " is past a float's range, " + script::kFloatRange, false;
            n.push_back(*f);
        }
    }
    // Counted after all words are read, so two or four numbers fail here; `out` is written only on
    // success.
    if (n.size() != 3) return false;
    out = Vec3(n[0], n[1], n[2]);
    return true;
}

constexpr int64_t kMaxFrames = Driver::kMaxFrames;

// The frames that cover `seconds` of real time.
int64_t framesFor(const Driver& d, double seconds) { return d.framesFor(seconds); }

Answer frames(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("frames N");
    auto n = script::readInteger(a[0]);
    // The bounds are tested on the wide integer before any frame runs; 0 is accepted, and a
    // refused count leaves the game where it was.
    if (!n || *n < 0 || *n > kMaxFrames) return Answer::error("frames takes a whole number 0.." + std::to_string(kMaxFrames));
    // Stops early if the game asks to quit, and the command still answers ok.
    d.runFrames(*n);
    return Answer::done();
}

Answer runFor(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("run SECONDS");
    auto s = script::readNumber(a[0]);
    // The negated comparisons also refuse NaN, for which each comparison is false. The seconds
    // bound comes before framesFor, so only 0..604800 is converted. A week at 1/60 s is 36,288,000
    // frames and fits; at 0.001 s it would be 604,800,000, and the frame bound refuses it.
    if (!s || !(*s >= 0) || !(*s <= Driver::kMaxSeconds) || framesFor(d, *s) > kMaxFrames)
        return Answer::error("run takes a number of seconds 0.." + script::formatDouble(Driver::kMaxSeconds) +
                             " (at most " + std::to_string(kMaxFrames) + " frames), got " + a[0]);
    d.runFrames(framesFor(d, *s));
    return Answer::done();
}

// Loading advances only as frames run, so this asks for the scene and then steps the game one
// frame at a time until the load succeeds, fails or runs out of frames.
Answer load(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("load INDEX|NAME");
    const SceneEntry* e = nullptr;
    // A word that reads as a whole number is taken as a catalogue index; any other word is looked
    // up as a scene name with its quotes removed.
    if (auto i = script::readInteger(a[0])) e = scenes().entry(static_cast<int>(*i));
    else e = scenes().entry(script::unquote(a[0]));
    if (!e) return Answer::error("no scene " + a[0] + " in the catalogue");
    // Copied out of the entry so that the listener and the loop compare a plain number and do not
    // touch the entry while scenes change.
    const int index = e->index;
    bool swapped = false;
    // Added before requestLoad so that no load notice can be missed. The lambda holds references
    // to `swapped` and `index`, locals of this call, so the listener must be removed before
    // returning; the loop therefore leaves by break and not by return.
    int token = scenes().addLoadedListener([&](int loaded) {
        if (loaded == index) swapped = true;
    });
    scenes().requestLoad(index);
    // The timeout is the starting answer, replaced on success or failure. It also stands when the
    // run finishes during the wait.
    Answer answer = Answer::error("scene " + a[0] + " did not load within " + script::formatNumber(kLoadTimeout) + " s");
    const int64_t limit = framesFor(d, kLoadTimeout);
    for (int64_t n = 0; n < limit && !d.finished(); ++n) {
        d.runFrames(1);
        // All three tests are needed: the listener shows that this scene arrived, the index that
        // it is still the active one, and loading() that no further load is under way. If the new
        // scene at once asks for another, the loop keeps waiting.
        if (swapped && scenes().activeIndex() == index && !scenes().loading()) {
            d.runFrames(1);  // the scene's first frame
            answer = Answer::done();
            break;
        }
        // An idle manager with no arrival means the load was given up. The test follows a frame,
        // so the request has had a chance to be processed, and it cannot fire once `swapped` is
        // set.
        if (!swapped && !scenes().loading()) {
            answer = Answer::error("scene " + a[0] + " failed to load: " + scenes().lastError());
            break;
        }
    }
    scenes().removeLoadedListener(token);
    return answer;
}

Answer sceneIndex(Driver&, const Args& a) {
    if (!a.empty()) return usage("scene");
    return Answer::value(std::to_string(scenes().activeIndex()));
}

Answer sceneName(Driver&, const Args& a) {
    if (!a.empty()) return usage("scenename");
    // Quoted so that a scene name containing spaces stays one word for expect.
    return Answer::value(script::quote(scenes().activeName()));
}

Answer active(Driver& d, const Args& a) {
    // Takes the parents into account, whereas `enabled` on an object reads its own flag alone.
    return objectQuery(d, a, "active OBJECT", [](SceneObject& o) { return boolAnswer(o.activeInHierarchy()); });
}

Answer enabled(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("enabled TARGET");
    DriverTarget t;
    std::string error;
    switch (d.findTarget(a[0], t, error)) {
        case Found::Error: return Answer::error(error);
        case Found::Missing: return Answer::none();
        case Found::Yes: break;
    }
    // The kind decides which downcast is valid, so it must be tested before either cast. An object
    // answers its own flag: a switched-on child of an inactive parent gives true here and false
    // from `active`.
    if (t.item->identityKind() == IdentityKind::Object) return boolAnswer(static_cast<SceneObject*>(t.item)->activeSelf());
    return boolAnswer(static_cast<Component*>(t.item)->enabled());
}

Answer pos(Driver& d, const Args& a) {
    // World position, the same space move writes, so the two can be paired in a check; localpos is
    // relative to the parent.
    return objectQuery(d, a, "pos OBJECT", [](SceneObject& o) { return vecAnswer(o.transform().position()); });
}

Answer localPos(Driver& d, const Args& a) {
    return objectQuery(d, a, "localpos OBJECT", [](SceneObject& o) { return vecAnswer(o.transform().localPosition()); });
}

Answer rot(Driver& d, const Args& a) {
    return objectQuery(d, a, "rot OBJECT", [](SceneObject& o) { return vecAnswer(o.transform().eulerAngles()); });
}

Answer children(Driver& d, const Args& a) {
    if (a.size() > 1) return usage("children [OBJECT]");
    std::vector<SceneObject*> list;
    // With no argument the scene roots are listed, so a script can walk the whole tree from
    // `children` downwards.
    if (a.empty()) {
        list = engine().roots();
    } else {
        SceneObject* o = nullptr;
        std::string error;
        switch (d.findObject(a[0], o, error)) {
            case Found::Error: return Answer::error(error);
            case Found::Missing: return Answer::none();
            case Found::Yes: break;
        }
        for (Transform* t : o->transform().children()) list.push_back(t->object());
    }
    std::string out = "[";
    bool first = true;
    for (SceneObject* o : list) {
        // Destroyed objects can still be in the lists, so they are left out of the answer.
        if (o->destroyed()) continue;
        out += (first ? "" : ", ") + script::objectPath(o);
        // Cleared only after an object has been written, so a skipped one at the front leaves no
        // stray comma; an empty list prints "[]".
        first = false;
    }
    return Answer::value(out + "]");
}

Answer move(Driver& d, const Args& a) {
    Vec3 p;
    std::string error;
    // The size test must come first: a.begin() + 1 is not valid on an empty list. All words after
    // the object's name are handed over, which admits both spellings of a vector.
    if (a.size() < 2 || !readVec3(Args(a.begin() + 1, a.end()), p, error))
        return error.empty() ? usage("move OBJECT X Y Z") : Answer::error("move: " + error);
    SceneObject* o = nullptr;
    switch (d.findObject(a[0], o, error)) {
        case Found::Error: return Answer::error(error);
        case Found::Missing: return Answer::error("no object " + a[0]);
        case Found::Yes: break;
    }
    // Sets the world position directly and runs no frame, unlike key, axis and tap; a script that
    // needs the game to react has to run frames itself.
    o->transform().setPosition(p);
    return Answer::done();
}

Answer call(Driver& d, const Args& a) {
    if (a.size() < 2) return usage("call TARGET METHOD [ARG ...]");
    DriverTarget t;
    std::string error;
    // Missing is not returned at once: the type may still be known, and a static method can be
    // called on it without any instance.
    Found found = d.findTarget(a[0], t, error);
    if (found == Found::Error) return Answer::error(error);
    const std::string method = script::unquote(a[1]);
    const MethodInfo* m = nullptr;
    void* self = nullptr;
    if (t.type) {
        // Instance methods are looked up before static ones, so the instance method wins when both
        // share a name. Only that branch needs a live target; for a static method `self` stays
        // null.
        if ((m = t.type->method(method))) {
            if (found != Found::Yes) return Answer::error("no " + a[0] + " to call " + method + " on");
            self = t.self;
        } else if (!(m = t.type->staticMethod(method))) {
            return Answer::error(t.type->name + " has no method " + method);
        }
    } else {
        return Answer::error("no " + a[0] + " to call " + method + " on");
    }
    // Puts a bracketed value typed with spaces back together, so that "(1, 2, 3)" counts as one
    // argument against the parameter list.
    Args words = script::groupBracketed(Args(a.begin() + 2, a.end()));
    // Only a surplus is refused here, which also keeps params[i] below in range; a shorter list
    // goes on to invoke, whose error is reported.
    if (words.size() > m->params.size())
        return Answer::error(method + " takes " + std::to_string(m->params.size()) + " argument(s), got " +
                             std::to_string(words.size()));
    std::vector<Value> values;
    for (size_t i = 0; i < words.size(); ++i) {
        Value v;
        // Every argument is converted to its parameter's type before the call, so a bad third
        // argument means the method does not run at all. The message counts arguments from 1.
        if (!d.readValue(words[i], *m->params[i], v, error))
            return Answer::error("argument " + std::to_string(i + 1) + " of " + method + ": " + error);
        values.push_back(std::move(v));
    }
    Value result;
    // A method without a result gets a null result pointer, and then answers a bare "ok" although
    // `call` is registered as a query.
    if (!m->invoke(self, values, m->result ? &result : nullptr, error)) return Answer::error(method + ": " + error);
    if (!m->result) return Answer::done();
    return Answer::value(script::formatValue(result));
}

Answer get(Driver& d, const Args& a) {
    if (a.size() != 1) return usage("get TARGET.FIELD");
    FieldSlot slot;
    std::string error;
    switch (d.findField(a[0], slot, error)) {
        case Found::Error: return Answer::error(error);
        case Found::Missing: return Answer::none();
        case Found::Yes: break;
    }
    // A type may have no getter, so the pointer is tested before it is called on the field's
    // storage.
    if (!slot.desc->get) return Answer::error("a " + slot.desc->name + " field has no printed form");
    return Answer::value(script::formatValue(slot.desc->get(slot.addr)));
}

Answer set(Driver& d, const Args& a) {
    if (a.size() < 2) return usage("set TARGET.FIELD VALUE");
    FieldSlot slot;
    std::string error;
    switch (d.findField(a[0], slot, error)) {
        case Found::Error: return Answer::error(error);
        // An error rather than none, since a write that reached nothing would otherwise go
        // unnoticed by the script.
        case Found::Missing: return Answer::error(a[0] + " names nothing");
        case Found::Yes: break;
    }
    // A value the field cannot hold (a word of another kind, a number past its range) is refused
    // with the field named, and the field keeps its value.
    Value v;
    // All words from the second on are joined again, so a vector or list typed with spaces needs
    // no quotes.
    if (!d.readValue(script::joinWords(a, 1), *slot.desc, v, error)) return Answer::error(a[0] + ": " + error);
    // A type without a setter leaves `error` empty, and the fallback text covers that; a setter
    // that refuses supplies its own reason.
    if (!slot.desc->set || !slot.desc->set(slot.addr, v, error))
        return Answer::error(a[0] + ": " + (error.empty() ? "cannot be set" : error));
    return Answer::done();
}

Answer invoking(Driver& d, const Args& a) {
    if (a.size() != 2) return usage("invoking TARGET METHOD");
    DriverTarget t;
    std::string error;
    Found found = d.findTarget(a[0], t, error);
    if (found == Found::Error) return Answer::error(error);
    const std::string method = script::unquote(a[1]);
    // Checked before Missing is answered, so a misspelt method is an error even while no instance
    // exists, provided the type is known.
    if (t.type && !t.type->method(method)) return Answer::error(t.type->name + " has no method " + method);
    if (found == Found::Missing) return Answer::none();
    // The kind is tested before the static_cast, because an object is no Component; the
    // dynamic_cast then gives null for a component that is not a Behaviour.
    auto* b = t.item->identityKind() == IdentityKind::Component ? dynamic_cast<Behaviour*>(static_cast<Component*>(t.item))
                                                                : nullptr;
    if (!b) return Answer::error(a[0] + " is not a behaviour");
    return Answer::value(std::to_string(b->invokeCount(method)));
}

Answer key(Driver& d, const Args& a) {
    if (a.size() != 2 || (a[0] != "down" && a[0] != "up")) return usage("key down|up NAME");
    auto k = keyFromName(script::unquote(a[1]));
    if (!k) return Answer::error("unknown key " + a[1]);
    bool held = a[0] == "down";
    Key which = *k;
    // Captured by value, since the change runs later, in the input phase of a frame.
    d.queueInput([which, held] { input().setKeyState(which, held); });
    // The frame delivers the queued change before the command answers. Nothing here releases the
    // key again: a script sends `key up` itself.
    d.runFrames(1);
    return Answer::done();
}

Answer axis(Driver& d, const Args& a) {
    // Names are matched exactly, case included, so a misspelt axis is reported instead of being
    // set without effect.
    static const char* kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                                  "Joypad Left-Right", "Joypad Up-Down", "Joypad Look X", "Joypad Look Y"};
    if (a.size() != 2) return usage("axis NAME VALUE");
    std::string name = script::unquote(a[0]);
    bool known = false;
    for (const char* n : kAxes) known |= name == n;
    if (!known) return Answer::error("unknown axis " + a[0]);
    auto v = script::readNumber(a[1]);
    // Range and finiteness are settled here, so the narrowing cast below is well defined.
    if (!v || !std::isfinite(*v) || !script::toFloat(*v))
        return Answer::error("axis takes a finite float, got " + a[1]);
    float value = static_cast<float>(*v);
    // The lambda owns its copy of the name; a reference would tie the queued change to this call's
    // local.
    d.queueInput([name, value] { input().setRawAxis(name, value); });
    d.runFrames(1);
    return Answer::done();
}

Answer tap(Driver& d, const Args& a) {
    // The default point is the screen's centre. Dividing by 2.0f keeps halves: a width of 1281
    // gives 640.5.
    Vec2 p(input().screenWidth() / 2.0f, input().screenHeight() / 2.0f);
    if (a.size() == 2) {
        auto x = script::readNumber(a[0]), y = script::readNumber(a[1]);
        if (!x || !y) return usage("tap [X Y]");
        if (!std::isfinite(*x) || !std::isfinite(*y) || !script::toFloat(*x) || !script::toFloat(*y))
            return Answer::error(std::string("tap takes a screen point of finite floats, ") + script::kFloatRange);
        p = Vec2(static_cast<float>(*x), static_cast<float>(*y));
    } else if (!a.empty()) {
        return usage("tap [X Y]");
    }
    // Press and release go into separate frames, so a tap costs two. Queued together, both would
    // be applied before the input model latches, and the press could be lost.
    d.queueInput([p] { input().setPointer(p, true); });
    d.runFrames(1);
    d.queueInput([p] { input().setPointer(p, false); });
    d.runFrames(1);
    return Answer::done();
}

Answer app(Driver&, const Args& a) {
    if (a.size() != 1 || (a[0] != "pause" && a[0] != "resume")) return usage("app pause|resume");
    engine().setApplicationPaused(a[0] == "pause");
    return Answer::done();
}

Answer clock(Driver&, const Args& a) {
    if (a.empty()) return Answer::value(script::quote(wallClock().isoUtc()));
    // The word count is part of each form's test, so a form with missing or extra words falls
    // through to the usage line at the end.
    if (a.size() == 2 && a[0] == "set") {
        if (!wallClock().setFromIso(script::unquote(a[1])))
            return Answer::error("cannot read the time " + a[1] + " (YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM])");
        return Answer::done();
    }
    if (a.size() == 2 && a[0] == "add") {
        auto s = script::readNumber(a[1]);
        if (!s || !std::isfinite(*s)) return Answer::error("clock add takes a number of seconds");
        // The calendar the clock prints: years 1 to 9999 (past it the date has no digits to go in).
        constexpr double kFirst = -62135596800.0, kLast = 253402300799.0;
        // The limit applies to the resulting time, not to the step, so a large step back from a
        // late date can still be accepted. At UTC second 0, adding 253402300800 is refused, being
        // one past the last second of year 9999.
        const double to = wallClock().utcSeconds() + *s;
        if (!(to >= kFirst && to <= kLast))
            return Answer::error("clock add " + a[1] + " would take the clock past the years 1..9999");
        // A clock still reading the system's is pinned first, so it can be moved.
        if (wallClock().usingSystemClock()) wallClock().setUtcSeconds(wallClock().utcSeconds());
        // Must follow both the range check and the pinning above, so a refused step leaves the
        // clock unchanged, still on system time if it was.
        wallClock().advance(*s);
        return Answer::done();
    }
    return usage("clock [set ISO-8601 | add SECONDS]");
}

Answer timescale(Driver&, const Args& a) {
    if (a.empty()) return Answer::value(script::formatNumber(engine().time().timeScale));
    // Reading a[0] before the count is checked is valid because the empty case has already
    // returned.
    auto v = script::readNumber(a[0]);
    // Above 100 a frame would owe more physics steps than it could ever run.
    if (a.size() != 1 || !v || !(*v >= 0) || *v > kMaxTimeScale) return usage("timescale [VALUE 0..100]");
    // Zero gets this far; negative values and NaN do not.
    engine().setTimeScale(static_cast<float>(*v));
    return Answer::done();
}

Answer gameTime(Driver&, const Args& a) {
    const Time& t = engine().time();
    // Plain `time` and `time game` are the same; `real` and `frame` select the other two counters.
    if (a.empty() || (a.size() == 1 && a[0] == "game")) return Answer::value(script::formatDouble(t.time));
    if (a.size() == 1 && a[0] == "real") return Answer::value(script::formatDouble(t.realtimeSinceStartup));
    if (a.size() == 1 && a[0] == "frame") return Answer::value(std::to_string(t.frameCount));
    return usage("time [game|real|frame]");
}

Answer logged(Driver&, const Args& a) {
    if (a.empty()) return usage("log TEXT");
    std::string text;
    // Each word is unquoted and joined by one space, so log hello world and log "hello world" look
    // for the same text.
    for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + script::unquote(a[i]);
    return boolAnswer(log::contains(text));
}

// answer COMMAND [ARG ...]: the command's whole answer line as a text, an error's too, without
// counting that error; for scripts that check the refusals themselves.
Answer answerOf(Driver& d, const Args& a) {
    if (a.empty()) return usage("answer COMMAND [ARG ...]");
    // answer and print run the command they are given, so a line can nest them: a few levels
    // are allowed, never one per word of a hostile line.
    constexpr int kMaxNesting = 8;
    // Static because the recursion passes through Driver::execute, which has no parameter to carry
    // a depth.
    static int nesting = 0;
    // Counts the calls still in progress: the eighth nested answer enters with 7 and runs, the
    // ninth finds 8 and is refused. That refusal becomes the quoted text of the eighth.
    if (nesting >= kMaxNesting) return Answer::error("answer nests at most " + std::to_string(kMaxNesting) + " deep");
    ++nesting;
    Answer inner = d.execute(a);
    --nesting;
    // An inner error becomes a successful value: `answer frames -1` answers ok with the quoted
    // text of "error frames takes a whole number 0..100000000".
    return Answer::value(script::quote(inner.line()));
}

Answer print(Driver& d, const Args& a) {
    if (a.empty()) return usage("print QUERY");
    // Tested before execution, so a refused action has no effect. The two messages tell a command
    // that only acts from a name that does not exist.
    if (!d.isQuery(a[0])) return Answer::error(d.hasCommand(a[0]) ? a[0] + " does not answer a value" : "unknown command " + a[0]);
    return d.execute(a);
}

Answer store(Driver&, const Args& a) {
    PrefsStore& p = prefs();
    if (a.size() == 2 && a[0] == "get") {
        std::string k = script::unquote(a[1]);
        // Without this, an absent key would read back as each default, fail both type tests below
        // and be printed as a string.
        if (!p.hasKey(k)) return Answer::none();
        // The store reads a value of another type as the default: equal reads with two
        // different defaults mean the value has that type.
        if (p.getInt(k, 0) == p.getInt(k, 1)) return Answer::value(std::to_string(p.getInt(k)));
        // A stored 2.5 reads as 0 and then 1 through getInt, so it gets past the test above, and
        // here both reads give 2.5. A text differs in both tests and is printed quoted.
        if (p.getFloat(k, 0) == p.getFloat(k, 1)) return Answer::value(script::formatFloat(p.getFloat(k)));
        return Answer::value(script::quote(p.getString(k)));
    }
    // At least four words, not exactly four, because a string value may be several words; int and
    // float check for exactly four themselves.
    if (a.size() >= 4 && a[0] == "set") {
        std::string k = script::unquote(a[1]);
        if (a[2] == "int" && a.size() == 4) {
            auto v = script::readInteger(a[3]);
            // The word is read into a wider integer first, so 2147483648 is refused instead of
            // wrapping in the cast.
            if (!v || *v < INT_MIN || *v > INT_MAX) return Answer::error("store set int takes a whole number, got " + a[3]);
            p.setInt(k, static_cast<int>(*v));
            return Answer::done();
        }
        if (a[2] == "float" && a.size() == 4) {
            auto v = script::readNumber(a[3]);
            if (!v || std::isnan(*v) || !script::toFloat(*v))
                return Answer::error("store set float takes a float " + std::string(script::kFloatRange) + ", got " + a[3]);
            p.setFloat(k, static_cast<float>(*v));
            return Answer::done();
        }
        if (a[2] == "string") {
            std::string text;
            // The text starts at the fourth word; words are unquoted and joined by one space, so
            // runs of spaces survive only inside quotes.
            for (size_t i = 3; i < a.size(); ++i) text += (i > 3 ? " " : "") + script::unquote(a[i]);
            p.setString(k, text);
            return Answer::done();
        }
    }
    if (a.size() == 2 && a[0] == "delete") {
        p.deleteKey(script::unquote(a[1]));
        return Answer::done();
    }
    return usage("store get KEY | store set KEY int|float|string VALUE | store delete KEY");
}

Answer spawn(Driver&, const Args& a) {
    if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "persistent")) return usage("spawn FILE [persistent]");
    std::filesystem::path file = script::unquote(a[0]);
    // A relative name is taken from the content directory, not from the process's working
    // directory.
    if (file.is_relative()) file = std::filesystem::path(scenes().contentDir()) / file;
    std::string text;
    if (!readTextFile(file.string(), text)) return Answer::error("cannot read " + file.string());
    nlohmann::json doc;
    SceneError error;
    std::vector<SceneObject*> roots;
    // The short circuit keeps buildScene from running on a document that did not parse; either
    // step reports through the same `error`.
    if (!parseSceneJson(text, file.string(), doc, error) || !buildScene(doc, file.string(), roots, error))
        return Answer::error(error.text());
    const bool persistent = a.size() == 2;
    // Every root is given its scene before any is activated, so code run by activation finds all
    // the spawned roots already in place.
    for (SceneObject* r : roots) engine().adoptRoot(r, persistent ? kPersistentScene : engine().activeScene());
    engine().activateRoots(roots);
    return Answer::done();
}

}  // namespace

// The choice between addCommand and addQuery decides what print, expect and until accept. It holds
// per name, not per form: clock and timescale are queries for their bare form, so `print clock add
// 5` is accepted too and moves the clock.
void Driver::addBuiltins() {
    addCommand("frames", frames);
    addCommand("run", runFor);
    addCommand("load", load);
    addQuery("scene", sceneIndex);
    addQuery("scenename", sceneName);
    addQuery("active", active);
    addQuery("enabled", enabled);
    addQuery("pos", pos);
    addQuery("localpos", localPos);
    addQuery("rot", rot);
    addQuery("children", children);
    addCommand("move", move);
    addQuery("call", call);
    addQuery("get", get);
    addCommand("set", set);
    addQuery("invoking", invoking);
    addCommand("key", key);
    addCommand("axis", axis);
    addCommand("tap", tap);
    addCommand("app", app);
    addQuery("clock", clock);
    addQuery("timescale", timescale);
    addQuery("time", gameTime);
    addQuery("log", logged);
    addCommand("print", print);
    addQuery("answer", answerOf);
    // Written inside the member function because it sets the private finished_, which the free
    // handlers above cannot reach.
    addCommand("quit", [](Driver& d, const Args& a) {
        if (!a.empty()) return usage("quit");
        d.finished_ = true;
        return Answer::done();
    });
    addQuery("store", store);
    addCommand("spawn", spawn);
}

}  // namespace vp
