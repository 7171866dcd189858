/*
 * Turns JSON text into a checked state machine and makes it loadable by name. A load goes through
 * the shared resources to the registered loader, which fetches the text from source() and passes
 * it to parse() and fromJson(); a document with a base goes to the override reader instead.
 * Parameters and states are read before transitions, because transitions name both and are stored
 * with indices into the two lists. The first problem ends the reading with a location and a
 * reason, so a half-read controller is not handed out.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/animation/animator_override_controller.h"
#include "platform/animation/asset_text.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"

namespace vp {

namespace {

using nlohmann::json;

// Reserved as the `from` of a transition that applies in whatever state is current; stored as
// index -1.
constexpr std::string_view kAnyState = "Any State";

// load(), exists() and define() share this one source, so a controller defined in code is found by
// the other two. It is built on first use.
AnimationAssetSource& source() {
    static AnimationAssetSource s("animators", "animator controller");
    return s;
}

// Its helpers fill an output argument and return false once an error is recorded; read() then
// gives up with a null pointer.
class ControllerReader : public AnimationAssetReader {
public:
    ControllerReader(std::string_view file, std::string& error) : AnimationAssetReader(file, error) {}

    std::unique_ptr<AnimatorController> read(const json& doc) {
        if (!doc.is_object()) return failed("", "a controller is an object");
        if (!onlyKeys(doc, "", {"parameters", "states", "defaultState", "transitions"})) return nullptr;
        auto c = std::make_unique<AnimatorController>();
        if (doc.contains("parameters")) {
            const json& ps = doc["parameters"];
            if (!ps.is_array()) return failed("/parameters", "expected a list of parameters");
            for (size_t i = 0; i < ps.size(); ++i) {
                AnimatorParameter p;
                std::string loc = "/parameters/" + std::to_string(i);
                if (!parameter(ps[i], loc, p)) return nullptr;
                // Checked before the parameter is added, so a match can only be an earlier one.
                // Lookups stop at the first match, so a second parameter of that name could not be
                // reached.
                if (c->parameterIndex(p.name) >= 0) return failed(loc + "/name", "a second parameter \"" + p.name + "\"");
                c->parameters.push_back(std::move(p));
            }
        }
        // An animator needs a state to start in, so an empty list is refused like a missing one.
        if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
            return failed("/states", "expected a list of one state or more");
        const json& ss = doc["states"];
        for (size_t i = 0; i < ss.size(); ++i) {
            AnimatorState s;
            std::string loc = "/states/" + std::to_string(i);
            if (!state(ss[i], loc, s)) return nullptr;
            if (c->stateIndex(s.name) >= 0) return failed(loc + "/name", "a second state \"" + s.name + "\"");
            c->states.push_back(std::move(s));
        }
        if (doc.contains("defaultState")) {
            if (!doc["defaultState"].is_string()) return failed("/defaultState", "expected a state name");
            // Looked up after the whole list is read, so the default may be any state, not just
            // the first.
            c->defaultState = c->stateIndex(doc["defaultState"].get<std::string>());
            if (c->defaultState < 0) return failed("/defaultState", "no state \"" + doc["defaultState"].get<std::string>() + "\"");
        }
        if (doc.contains("transitions")) {
            const json& ts = doc["transitions"];
            if (!ts.is_array()) return failed("/transitions", "expected a list of transitions");
            for (size_t i = 0; i < ts.size(); ++i) {
                AnimatorTransition t;
                if (!transition(*c, ts[i], "/transitions/" + std::to_string(i), t)) return nullptr;
                // Order matters: the animator takes the first transition that holds, within Any
                // State and then within the current state, so an earlier entry has priority.
                c->transitions.push_back(std::move(t));
            }
        }
        return c;
    }

private:
    std::unique_ptr<AnimatorController> failed(const std::string& loc, const std::string& reason) {
        fail(loc, reason);
        return nullptr;
    }
    // An empty name is an error, and `out` is written only on success. Optional keys are tested
    // with contains() first, so leaving "clip" out is fine while "clip": "" is refused.
    bool name(const json& o, const char* key, const std::string& loc, std::string& out) {
        if (!o.contains(key) || !o[key].is_string() || o[key].get<std::string>().empty())
            return fail(loc + "/" + key, "expected a name");
        out = o[key].get<std::string>();
        return true;
    }

    bool parameter(const json& j, const std::string& loc, AnimatorParameter& p) {
        if (!j.is_object()) return fail(loc, "a parameter is an object");
        if (!onlyKeys(j, loc, {"name", "type", "default"}) || !name(j, "name", loc, p.name)) return false;
        std::string type;
        if (!name(j, "type", loc, type)) return false;
        if (type == "bool") p.type = AnimatorParameterType::Bool;
        else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
        else if (type == "int") p.type = AnimatorParameterType::Int;
        else if (type == "float") p.type = AnimatorParameterType::Float;
        else return fail(loc + "/type", "expected \"bool\", \"trigger\", \"int\" or \"float\"");
        // Without a default the parameter keeps the value it was created with.
        if (!j.contains("default")) return true;
        const json& d = j["default"];
        const std::string dl = loc + "/default";
        switch (p.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                if (!d.is_boolean()) return fail(dl, "expected true or false");
                // Flags are kept as 1 and 0 in the same number field as the other types. A trigger
                // with default true starts out set.
                p.defaultValue = d.get<bool>() ? 1 : 0;
                break;
            case AnimatorParameterType::Int:
                // Tests how the number is written, not its value: 2 passes and 2.0 is refused.
                if (!d.is_number_integer()) return fail(dl, "expected a whole number");
                p.defaultValue = static_cast<double>(d.get<int64_t>());
                break;
            case AnimatorParameterType::Float:
                // Accepts 3 as well as 3.5.
                if (!d.is_number()) return fail(dl, "expected a number");
                p.defaultValue = d.get<double>();
                break;
        }
        return true;
    }

    bool state(const json& j, const std::string& loc, AnimatorState& s) {
        if (!j.is_object()) return fail(loc, "a state is an object");
        if (!onlyKeys(j, loc, {"name", "clip", "speed", "loop"}) || !name(j, "name", loc, s.name)) return false;
        // A state of this name could not be told apart from the reserved `from` in transition().
        if (s.name == kAnyState) return fail(loc + "/name", "\"Any State\" is not a state name");
        if (j.contains("clip") && !name(j, "clip", loc, s.clip)) return false;
        if (j.contains("speed")) {
            // Zero and negative speeds are accepted: zero holds the state's time still and a
            // negative one runs it backwards.
            if (!j["speed"].is_number() || !std::isfinite(j["speed"].get<double>()))
                return fail(loc + "/speed", "expected a number");
            s.speed = j["speed"].get<float>();
        }
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) return fail(loc + "/loop", "expected true or false");
            // Either value overrules the clip's own loop flag when the animator asks.
            s.loop = j["loop"].get<bool>() ? 1 : 0;
        }
        return true;
    }

    // Needs the parameters of `c` to be complete: the name becomes an index, and the parameter's
    // type decides which modes are allowed.
    bool condition(const AnimatorController& c, const json& j, const std::string& loc, AnimatorCondition& out) {
        if (!j.is_object()) return fail(loc, "a condition is an object");
        if (!onlyKeys(j, loc, {"parameter", "mode", "value"})) return false;
        std::string param;
        if (!name(j, "parameter", loc, param)) return false;
        out.parameter = c.parameterIndex(param);
        if (out.parameter < 0) return fail(loc + "/parameter", "no parameter \"" + param + "\"");
        const AnimatorParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // A flag may leave the mode out: a bool then means "true" and a trigger "set". For an int
        // or float it stays empty and is refused below, since no comparison is an obvious default.
        std::string mode = flag ? (type == AnimatorParameterType::Bool ? "true" : "set") : "";
        if (j.contains("mode") && !name(j, "mode", loc, mode)) return false;
        if (mode.empty()) return fail(loc + "/mode", "an int or float condition names its mode");
        if (flag) {
            // "set" and "true" both become True, the test for a value other than 0. A trigger has
            // no "false" mode, so a transition cannot wait for one to be unset.
            if (mode == "true" || (mode == "set" && type == AnimatorParameterType::Trigger)) out.mode = AnimatorConditionMode::True;
            else if (mode == "false" && type == AnimatorParameterType::Bool) out.mode = AnimatorConditionMode::False;
            else return fail(loc + "/mode", "a " + std::string(type == AnimatorParameterType::Bool ? "bool" : "trigger") +
                                                " condition is " + (type == AnimatorParameterType::Bool ? "\"true\" or \"false\"" : "\"set\""));
            // The True and False tests never look at the threshold, so a value here would have no
            // effect.
            if (j.contains("value")) return fail(loc + "/value", "a flag condition takes no value");
            return true;
        }
        if (mode == "greater") out.mode = AnimatorConditionMode::Greater;
        else if (mode == "less") out.mode = AnimatorConditionMode::Less;
        else if (mode == "equals") out.mode = AnimatorConditionMode::Equals;
        else if (mode == "notEqual") out.mode = AnimatorConditionMode::NotEqual;
        else return fail(loc + "/mode", "expected \"greater\", \"less\", \"equals\" or \"notEqual\"");
        if (!j.contains("value") || !j["value"].is_number()) return fail(loc + "/value", "expected a number");
        // For example, mode "greater" with value 0.1 holds once the parameter is above 0.1, and
        // not at 0.1 itself.
        out.threshold = j["value"].get<double>();
        return true;
    }

    bool transition(const AnimatorController& c, const json& j, const std::string& loc, AnimatorTransition& t) {
        if (!j.is_object()) return fail(loc, "a transition is an object");
        if (!onlyKeys(j, loc, {"from", "to", "conditions", "exitTime", "toSelf"})) return false;
        std::string from, to;
        if (!name(j, "from", loc, from) || !name(j, "to", loc, to)) return false;
        t.from = from == kAnyState ? -1 : c.stateIndex(from);
        // -1 stands for Any State but is also what stateIndex() returns for an unknown name, so
        // the text decides which it was.
        if (t.from < 0 && from != kAnyState) return fail(loc + "/from", "no state \"" + from + "\"");
        t.to = c.stateIndex(to);
        if (t.to < 0) return fail(loc + "/to", "no state \"" + to + "\"");
        if (j.contains("conditions")) {
            const json& cs = j["conditions"];
            if (!cs.is_array()) return fail(loc + "/conditions", "expected a list of conditions");
            for (size_t i = 0; i < cs.size(); ++i) {
                AnimatorCondition cond;
                if (!condition(c, cs[i], loc + "/conditions/" + std::to_string(i), cond)) return false;
                // The animator requires all the listed conditions together; alternatives are
                // written as separate transitions.
                t.conditions.push_back(cond);
            }
        }
        if (j.contains("exitTime")) {
            // Counted in passes of the state: 0.75 is met in each pass, while 1.5 is met once,
            // half-way through the second.
            if (!j["exitTime"].is_number() || j["exitTime"].get<double>() < 0)
                return fail(loc + "/exitTime", "expected a number of 0 or more");
            t.hasExitTime = true;
            t.exitTime = j["exitTime"].get<double>();
        }
        if (j.contains("toSelf")) {
            if (!j["toSelf"].is_boolean()) return fail(loc + "/toSelf", "expected true or false");
            // The animator looks at this for Any State transitions only. A transition from a named
            // state to itself fires without it.
            t.toSelf = j["toSelf"].get<bool>();
        }
        // An empty condition list counts as holding, so without an exit time the transition would
        // fire at the very next step.
        if (t.conditions.empty() && !t.hasExitTime)
            return fail(loc, "a transition needs a condition or an exit time");
        return true;
    }
};

// The loader registered at the end of the file; it leaves finding the text and handling the error
// to source().
std::unique_ptr<Asset> loadControllerAsset(std::string_view name) {
    return source().load(name, [](const std::string& text, const std::string& file, std::string& error) {
        return AnimatorController::parse(text, file, error);
    });
}

}  // namespace

// -1 when there is none. Callers use the result as an index or as a test for duplicates, so they
// must check it first.
int AnimatorController::parameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

AnimatorController* AnimatorController::load(std::string_view name) {
    // The type information is filled in by registration; before that, as for an empty name, the
    // result is null and nothing is logged.
    if (name.empty() || !TypeSlot<AnimatorController>::info) return nullptr;
    return static_cast<AnimatorController*>(resources().loadAsset(*TypeSlot<AnimatorController>::info, name));
}

bool AnimatorController::exists(std::string_view name) { return source().exists(name); }

bool AnimatorController::define(std::string name, std::string jsonText) {
    return source().define(std::move(name), std::move(jsonText),
                           [](const std::string& text, const std::string& file, std::string& error) {
                               // The text is parsed just to check it and the result is dropped, so
                               // bad text is refused here and not at the first load.
                               return parse(text, file, error) != nullptr;
                           });
}

std::unique_ptr<AnimatorController> AnimatorController::parse(std::string_view jsonText, std::string_view file,
                                                              std::string& error) {
    json doc;
    SceneError e;
    // A syntax error ends here, before there is a document to check; errors in the content come
    // from fromJson().
    if (!parseSceneJson(std::string(jsonText), std::string(file), doc, e)) {
        error = e.text();
        return nullptr;
    }
    return fromJson(doc, file, error);
}

std::unique_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& doc, std::string_view file,
                                                                 std::string& error) {
    // A file with a "base" is an override of another controller.
    if (doc.is_object() && doc.contains("base")) return AnimatorOverrideController::fromJson(doc, file, error);
    return ControllerReader(file, error).read(doc);
}

// The asset loader named here is what connects load() through the resources to the reader above.
// The parameter, state and transition lists are not registered as fields.
VP_REGISTER(AnimatorController) { type.VP_FIELD(name).VP_FIELD(defaultState).assetLoader<&loadControllerAsset>(); }

}  // namespace vp
