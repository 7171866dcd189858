/*
 * Builds a controller by copying a base controller's state machine and swapping clip names state
 * by state. make() and fromJson() both set the base and the override list first and then call
 * apply(), and setOverride() edits the list and ends there too. The inherited vectors are
 * therefore results, rewritten by each successful apply(), while baseController and overrides are
 * the source to change.
 */
#include "platform/animation/animator_override_controller.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

void AnimatorOverrideController::setOverride(const std::string& original, const std::string& replacement) {
    auto it = std::find_if(overrides.begin(), overrides.end(), [&](const auto& o) { return o.first == original; });
    if (replacement.empty()) {
        if (it != overrides.end()) overrides.erase(it);
    } else if (it != overrides.end()) {
        it->second = replacement;
    } else {
        overrides.emplace_back(original, replacement);
    }
    apply();
}

// One lookup, not a chain: with a -> b and b -> c, a gives b. When a name is listed twice, the
// first entry wins.
std::string AnimatorOverrideController::clipFor(std::string_view original) const {
    for (const auto& [from, to] : overrides)
        if (from == original) return to;
    return std::string(original);
}

// Starts again from the base's data, so a dropped override gives its states their original clip
// back. On failure the vectors keep their earlier contents. Later changes to the base show only
// after another apply().
bool AnimatorOverrideController::apply() {
    const AnimatorController* base = baseController.get();
    if (!base || base == this) {
        log::error("Animator override controller \"" + name + "\" has no base controller");
        return false;
    }
    parameters = base->parameters;
    states = base->states;
    transitions = base->transitions;
    defaultState = base->defaultState;
    for (AnimatorState& s : states)
        if (!s.clip.empty()) s.clip = clipFor(s.clip);
    return true;
}

std::unique_ptr<AnimatorOverrideController> AnimatorOverrideController::make(
    AnimatorController* base, std::vector<std::pair<std::string, std::string>> clips) {
    auto o = std::make_unique<AnimatorOverrideController>();
    o->baseController = base;
    o->overrides = std::move(clips);
    if (!o->apply()) return nullptr;
    return o;
}

std::unique_ptr<AnimatorOverrideController> AnimatorOverrideController::fromJson(const nlohmann::json& doc,
                                                                                 std::string_view file,
                                                                                 std::string& error) {
    auto fail = [&](const std::string& loc, const std::string& reason) {
        error = std::string(file) + ": " + loc + ": " + reason;
        return nullptr;
    };
    if (!doc.is_object()) return fail("/", "a controller is an object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "base" && it.key() != "clips") return fail("/" + it.key(), "unknown key");
    if (!doc["base"].is_string() || doc["base"].get<std::string>().empty()) return fail("/base", "expected a controller name");
    const std::string baseName = doc["base"].get<std::string>();
    std::vector<std::pair<std::string, std::string>> clips;
    if (doc.contains("clips")) {
        const nlohmann::json& cs = doc["clips"];
        if (!cs.is_object()) return fail("/clips", "expected an object of clip name -> replacement");
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            if (!it.value().is_string() || it.value().get<std::string>().empty())
                return fail("/clips/" + it.key(), "expected a clip name");
            clips.emplace_back(it.key(), it.value().get<std::string>());
        }
    }
    // An override whose bases lead back to itself would load forever.
    static std::unordered_set<std::string> loading;
    // Holds the base names being loaded up the call stack. With A based on B and B on A, reading A
    // inserts B, reading B inserts A, and reading A again finds B already there and stops.
    if (!loading.insert(baseName).second) return fail("/base", "\"" + baseName + "\" is its own base");
    AnimatorController* base = AnimatorController::load(baseName);
    // Erased before the null check, so a base that failed to load can be tried again later.
    loading.erase(baseName);
    if (!base) return fail("/base", "no controller \"" + baseName + "\"");
    auto o = std::make_unique<AnimatorOverrideController>();
    o->baseController = base;
    o->overrides = std::move(clips);
    // Cannot fail here: the base was just checked and is a different object from the new one.
    o->apply();
    return o;
}

VP_REGISTER(AnimatorOverrideController) { type.base<AnimatorController>().VP_FIELD(baseController); }

}  // namespace vp
