// AnimatorController: the data of a state machine an Animator runs. Loaded by name from
// content/animators/NAME.json (or defined from JSON text in code), named in scene files as
// {"asset": "NAME"}.
//
//   {
//     "parameters": [ { "name": "Run", "type": "bool", "default": false },
//                     { "name": "Hit", "type": "trigger" },
//                     { "name": "Combo", "type": "int", "default": 0 },
//                     { "name": "Speed", "type": "float", "default": 0.0 } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "idle", "speed": 1, "loop": true },
//                 { "name": "Punch", "clip": "punch" } ],
//     "transitions": [
//       { "from": "Idle", "to": "Punch", "conditions": [ { "parameter": "Hit" } ] },
//       { "from": "Punch", "to": "Idle", "exitTime": 1.0 },
//       { "from": "Any State", "to": "Idle", "conditions": [ { "parameter": "Combo", "mode": "greater", "value": 3 } ],
//         "toSelf": false } ]
//   }
//
// Condition modes: "true" / "false" (bool; "true" is the default), "set" (trigger, the default),
// "greater", "less", "equals", "notEqual" (int and float, against "value"). A transition holds
// when all its conditions hold and, with an "exitTime" (normalised: 1 is one pass of the
// clip), on the frame after the state's time reaches it (for an exit time under 1, each pass).
// The triggers of a transition that fires are consumed. "Any State" transitions are tried
// first, in order, then the current state's; one that leads to the current state fires only
// with "toSelf": true. A state without "loop" loops as its clip does; without "defaultState"
// the first state is the default one. A file with a "base" key is an AnimatorOverrideController
// (animator_override_controller.h) instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/resources.h"

namespace vp {

// What a parameter holds; triggers are flags that the transition they fire clears.
enum class AnimatorParameterType : uint8_t { Bool, Trigger, Int, Float };

// A named value transitions test, with its starting value (flags as 0 / 1).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0;
};

// How a condition tests its parameter: True also means "trigger set".
enum class AnimatorConditionMode : uint8_t { True, False, Greater, Less, Equals, NotEqual };

// One test of a parameter against a threshold.
struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    double threshold = 0;
};

// A state: the clip it plays, how fast, and whether it wraps.
struct AnimatorState {
    std::string name;
    std::string clip;  // clip asset name; empty for a state that only waits
    float speed = 1;
    int loop = -1;     // -1: as the clip, 0: once, 1: loop
};

// A way out of a state (or of any state) and what it waits for.
struct AnimatorTransition {
    int from = -1;  // state index; -1 for Any State
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 0;
    bool toSelf = false;  // Any State: may re-enter the state it is in
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;    // in file order
    std::vector<AnimatorState> states;            // in file order
    std::vector<AnimatorTransition> transitions;  // Any State ones and per-state ones, in file order
    int defaultState = 0;                         // the state an animator starts in

    // A parameter / state index by name, -1 when none.
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;

    // The controller of that name through the resources (loaded once, then shared); nullptr
    // with an error line when missing or malformed.
    static AnimatorController* load(std::string_view name);
    // Whether content/animators/NAME.json exists or NAME was defined in code.
    static bool exists(std::string_view name);
    // Makes NAME loadable from JSON text instead of a file; false with an error line when the
    // text is refused. A controller already loaded under NAME stays until resources().clear().
    static bool define(std::string name, std::string jsonText);
    // Reads a controller from JSON text; nullptr with `error` ("file: /pointer: reason").
    static std::unique_ptr<AnimatorController> parse(std::string_view jsonText, std::string_view file,
                                                     std::string& error);
    // Reads a controller from a parsed document; nullptr with `error` when refused.
    static std::unique_ptr<AnimatorController> fromJson(const nlohmann::json& doc, std::string_view file,
                                                        std::string& error);
};

}  // namespace vp
