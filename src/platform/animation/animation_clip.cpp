/*
 * Turns the JSON text of an animation clip into an AnimationClip, or into an error message. load
 * goes through the resource system to loadClipAsset, which takes the text from the shared asset
 * source; define runs the same parser as a check. parse reads the JSON, fromJson hands it to a
 * ClipReader, and the reader walks the curves and then the events. A half-read clip is not
 * returned: a failure yields a null pointer.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/animation/asset_text.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"

namespace vp {

namespace {

using nlohmann::json;

// Built on first use and shared by loadClipAsset, exists and define, so they work on the same set
// of clips.
AnimationAssetSource& source() {
    static AnimationAssetSource s("animations", "animation clip");
    return s;
}

// Reads one clip document, stopping at the first problem with its JSON pointer.
class ClipReader : public AnimationAssetReader {
public:
    ClipReader(std::string_view file, std::string& error) : AnimationAssetReader(file, error) {}

    std::unique_ptr<AnimationClip> read(const json& doc) {
        if (!doc.is_object()) return failed("", "a clip is an object");
        // Unknown keys are errors, so a misspelt key is reported instead of silently ignored.
        if (!onlyKeys(doc, "", {"length", "loop", "curves", "events"})) return nullptr;
        auto clip = std::make_unique<AnimationClip>();
        bool lengthGiven = doc.contains("length");
        if (lengthGiven) {
            if (!doc["length"].is_number() || doc["length"].get<double>() < 0)
                return failed("/length", "the length is a number of 0 or more");
            clip->length = doc["length"].get<float>();
        }
        if (doc.contains("loop")) {
            if (!doc["loop"].is_boolean()) return failed("/loop", "expected true or false");
            clip->loop = doc["loop"].get<bool>();
        }
        // Latest curve end or event time so far. It becomes the length when none is given: curves
        // ending at 1.5 and an event at 2 make a length of 2. A given length stands even if keys
        // or events lie beyond it.
        float last = 0;
        if (doc.contains("curves")) {
            const json& curves = doc["curves"];
            if (!curves.is_array()) return failed("/curves", "expected a list of curves");
            for (size_t i = 0; i < curves.size(); ++i) {
                ClipCurve c;
                if (!curve(curves[i], "/curves/" + std::to_string(i), c)) return nullptr;
                last = std::max(last, c.curve.endTime());
                clip->curves.push_back(std::move(c));
            }
        }
        if (doc.contains("events")) {
            const json& events = doc["events"];
            if (!events.is_array()) return failed("/events", "expected a list of events");
            for (size_t i = 0; i < events.size(); ++i) {
                ClipEvent e;
                if (!event(events[i], "/events/" + std::to_string(i), e)) return nullptr;
                last = std::max(last, e.time);
                clip->events.push_back(std::move(e));
            }
            // The file may list events in any order; the stable sort keeps those with equal times
            // in file order.
            std::stable_sort(clip->events.begin(), clip->events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
        if (!lengthGiven) clip->length = last;
        return clip;
    }

private:
    std::unique_ptr<AnimationClip> failed(const std::string& loc, const std::string& reason) {
        fail(loc, reason);
        return nullptr;
    }
    // An absent optional key succeeds and leaves `out` as it was; a key that is present must hold
    // a string, required or not.
    bool text(const json& o, const char* key, const std::string& loc, std::string& out, bool required) {
        if (!o.contains(key)) {
            if (required) return fail(loc + "/" + key, "missing");
            return true;
        }
        if (!o[key].is_string()) return fail(loc + "/" + key, "expected a text");
        out = o[key].get<std::string>();
        return true;
    }

    // Fills `out` step by step, so after a false it may hold part of the curve and the caller must
    // drop it.
    bool curve(const json& j, const std::string& loc, ClipCurve& out) {
        if (!j.is_object()) return fail(loc, "a curve is an object");
        if (!onlyKeys(j, loc, {"path", "component", "property", "keys", "interpolation"})) return false;
        if (!text(j, "path", loc, out.path, false) || !text(j, "component", loc, out.component, true) ||
            !text(j, "property", loc, out.property, true))
            return false;
        if (!j.contains("keys") || !j["keys"].is_array())
            return fail(loc + "/keys", "expected a list of keys [time, value, inTangent, outTangent]");
        const json& keys = j["keys"];
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            std::string kl = loc + "/keys/" + std::to_string(i);
            if (!k.is_array() || k.size() < 2 || k.size() > 4)
                return fail(kl, "a key is [time, value] or [time, value, in, out]");
            // Tangents left out stay 0: [0.5, 2] gives a key at time 0.5 with value 2 and flat
            // tangents.
            float v[4] = {0, 0, 0, 0};
            for (size_t n = 0; n < k.size(); ++n) {
                // JSON has no infinity, so infinite tangents are written as the texts "inf" and
                // "-inf".
                if (k[n].is_string() && (k[n] == "inf" || k[n] == "-inf"))
                    v[n] = (k[n] == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
                else if (k[n].is_number())
                    v[n] = k[n].get<float>();
                else
                    return fail(kl + "/" + std::to_string(n), "expected a number");
            }
            // The loop above accepts "inf" in every position; here it is ruled out for time and
            // value, which leaves it to the tangents.
            if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return fail(kl, "time and value must be finite");
            out.curve.keys.push_back(CurveKey{v[0], v[1], v[2], v[3]});
        }
        // Done before the mode is applied, because makeLinear works each slope out from
        // neighbouring keys.
        out.curve.normalise();
        if (j.contains("interpolation")) {
            std::string mode;
            if (!text(j, "interpolation", loc, mode, false)) return false;
            // Linear and constant overwrite tangents given in the keys; smooth, like leaving the
            // mode out, keeps them.
            if (mode == "linear") makeLinear(out.curve);
            else if (mode == "constant") makeConstant(out.curve);
            else if (mode != "smooth") return fail(loc + "/interpolation", "expected \"linear\", \"constant\" or \"smooth\"");
        }
        return true;
    }

    // Gives both ends of each span its slope. Keys (0, 0), (0.5, 2) and (1.5, 1) have slopes 4 and
    // -1, so the middle key comes in at 4 and leaves at -1. Two keys at the same time get slope 0
    // instead of a division by zero.
    static void makeLinear(Curve& c) {
        auto& k = c.keys;
        for (size_t i = 0; i + 1 < k.size(); ++i) {
            float dt = k[i + 1].time - k[i].time;
            float slope = dt > 0 ? (k[i + 1].value - k[i].value) / dt : 0.0f;
            k[i].outTangent = slope;
            k[i + 1].inTangent = slope;
        }
        // The outermost tangents belong to no span: they copy the slope beside them, 4 and -1 in
        // that example, and are 0 for a single key.
        if (!k.empty()) {
            k.front().inTangent = k.size() > 1 ? k.front().outTangent : 0.0f;
            k.back().outTangent = k.size() > 1 ? k.back().inTangent : 0.0f;
        }
    }
    static void makeConstant(Curve& c) {
        for (CurveKey& k : c.keys) k.inTangent = k.outTangent = std::numeric_limits<float>::infinity();
    }

    bool event(const json& j, const std::string& loc, ClipEvent& out) {
        if (!j.is_object()) return fail(loc, "an event is an object");
        if (!onlyKeys(j, loc, {"time", "method", "arg"})) return false;
        if (!j.contains("time") || !j["time"].is_number()) return fail(loc + "/time", "expected a number");
        out.time = j["time"].get<float>();
        if (!std::isfinite(out.time) || out.time < 0) return fail(loc + "/time", "the time is a number of 0 or more");
        if (!text(j, "method", loc, out.method, true)) return false;
        if (out.method.empty()) return fail(loc + "/method", "the method is named");
        // Integers are tested before numbers, as is_number is true for both: 3 becomes an int64_t
        // and 3.0 a double. A "ref" object fills objectPath and leaves argument untouched; null or
        // a list is refused.
        if (j.contains("arg")) {
            const json& a = j["arg"];
            if (a.is_boolean()) out.argument = Value(a.get<bool>());
            else if (a.is_number_integer()) out.argument = Value(a.get<int64_t>());
            else if (a.is_number()) out.argument = Value(a.get<double>());
            else if (a.is_string()) out.argument = Value(a.get<std::string>());
            else if (a.is_object() && a.size() == 1 && a.contains("ref") && a["ref"].is_string())
                out.objectPath = a["ref"].get<std::string>();
            else
                return fail(loc + "/arg", "an argument is a bool, number, text or {\"ref\": path}");
        }
        return true;
    }
};

std::unique_ptr<Asset> loadClipAsset(std::string_view name) {
    return source().load(name, [](const std::string& text, const std::string& file, std::string& error) {
        return AnimationClip::parse(text, file, error);
    });
}

}  // namespace

AnimationClip* AnimationClip::load(std::string_view name) {
    // Until the type is registered there is no type info to ask the resource system with.
    if (name.empty() || !TypeSlot<AnimationClip>::info) return nullptr;
    return static_cast<AnimationClip*>(resources().loadAsset(*TypeSlot<AnimationClip>::info, name));
}

bool AnimationClip::exists(std::string_view name) { return source().exists(name); }

bool AnimationClip::define(std::string name, std::string jsonText) {
    return source().define(std::move(name), std::move(jsonText),
                           [](const std::string& text, const std::string& file, std::string& error) {
                               // The parsed clip is thrown away; only whether the text is valid
                               // counts here.
                               return parse(text, file, error) != nullptr;
                           });
}

std::unique_ptr<AnimationClip> AnimationClip::parse(std::string_view jsonText, std::string_view file, std::string& error) {
    json doc;
    SceneError e;
    if (!parseSceneJson(std::string(jsonText), std::string(file), doc, e)) {
        error = e.text();
        return nullptr;
    }
    return fromJson(doc, file, error);
}

std::unique_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& doc, std::string_view file, std::string& error) {
    return ClipReader(file, error).read(doc);
}

// Ties loadClipAsset to the type, so that loading by type info reaches it; curves and events are
// not registered as fields.
VP_REGISTER(AnimationClip) { type.VP_FIELD(name).VP_FIELD(length).VP_FIELD(loop).assetLoader<&loadClipAsset>(); }

}  // namespace vp
