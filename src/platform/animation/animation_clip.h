// AnimationClip: curves over fields of an object and its descendants, plus animation events.
// Clips are assets loaded by name from content/animations/NAME.json, defined from JSON text in
// code (define / parse), and named in scene files as {"asset": "NAME"}.
//
//   {
//     "length": 1.0, "loop": true,
//     "curves": [
//       { "path": "", "component": "Transform", "property": "localPosition.x",
//         "keys": [[0, 0], [1, 2]], "interpolation": "linear" },
//       { "path": "Logo/Shine", "component": "Image", "property": "color.a", "keys": [[0, 1, 0, 0]] },
//       { "path": "Logo", "component": "SceneObject", "property": "active", "keys": [[0, 0], [0.5, 1]] }
//     ],
//     "events": [ { "time": 0.5, "method": "footstep", "arg": 2 } ]
//   }
//
// path: an object below the animated one ("" for itself). component: a registered component
// type, "Transform" or "SceneObject". property: localPosition.x|y|z, localEulerAngles.x|y|z,
// localScale.x|y|z (Transform), active (SceneObject; 0.5 or more is active), or a float, int or
// bool field of the component, or one channel of its vector / colour field ("color.a",
// "offset.y"). keys: [time, value] or [time, value, inTangent, outTangent] ("inf" makes a step);
// interpolation "linear" or "constant" computes the tangents instead. An event's "arg" is a bool,
// number, text, or {"ref": path} for an object (a path below the animated object first, else a
// scene path). A missing length is the last key or event time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/curve.h"
#include "platform/reflect/value.h"
#include "platform/scene/resources.h"

namespace vp {

// One animated field: where it is (relative object path, component, property) and its curve.
struct ClipCurve {
    std::string path;
    std::string component;
    std::string property;
    Curve curve;
};

// A method called by name on the animated object's behaviours when playback crosses `time`.
struct ClipEvent {
    float time = 0;
    std::string method;
    Value argument;          // none, bool, int, float or text
    std::string objectPath;  // when not empty, the argument is this object (resolved when fired)
};

class AnimationClip : public Asset {
public:
    float length = 0;               // seconds of one pass
    bool loop = false;              // players wrap at the end (unless told otherwise)
    std::vector<ClipCurve> curves;  // in file order
    std::vector<ClipEvent> events;  // in time order

    // The clip of that name through the resources (loaded once, then shared); nullptr with an
    // error line when it is missing or malformed.
    static AnimationClip* load(std::string_view name);
    // Whether content/animations/NAME.json exists or NAME was defined in code.
    static bool exists(std::string_view name);
    // Makes NAME loadable from JSON text instead of a file (tests, clips built in code); false
    // with an error line when the text is refused. A clip already loaded under NAME stays until
    // resources().clear().
    static bool define(std::string name, std::string jsonText);
    // Reads a clip from JSON text; nullptr with `error` ("file: /pointer: reason") when refused.
    static std::unique_ptr<AnimationClip> parse(std::string_view jsonText, std::string_view file, std::string& error);
    // Reads a clip from a parsed document; nullptr with `error` when refused.
    static std::unique_ptr<AnimationClip> fromJson(const nlohmann::json& doc, std::string_view file, std::string& error);
};

}  // namespace vp
