// AnimatorOverrideController: another controller's state machine with some of its clips
// replaced, usable wherever a controller is (an Animator's `controller`, {"asset": NAME} in
// scene files). Read from content/animators/NAME.json when the file has a "base" key:
//
//   { "base": "humanoid", "clips": { "humanoid_punch1": "guard_punch", "humanoid_kick2": "guard_kick" } }
//
// Every state of the base that plays a listed clip plays its replacement instead; parameters,
// states and transitions are the base's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/engine/handle.h"

namespace vp {

class AnimatorOverrideController : public AnimatorController {
public:
    // The controller overridden (copied by apply()).
    Ref<AnimatorController> baseController;
    // Original clip name -> the clip played instead, in the order given.
    std::vector<std::pair<std::string, std::string>> overrides;

    // Replaces `original` by `replacement` (an empty replacement drops the override) and
    // applies the change at once; animators running this controller play the new clip from
    // the next time they sample.
    void setOverride(const std::string& original, const std::string& replacement);
    // The clip played in place of `original` (itself when not overridden).
    std::string clipFor(std::string_view original) const;
    // Takes the base's parameters, states and transitions with the overrides applied; false,
    // with an error line, when there is no base.
    bool apply();

    // An override of `base` (which stays owned by whoever owns it), applied.
    static std::unique_ptr<AnimatorOverrideController> make(AnimatorController* base,
                                                             std::vector<std::pair<std::string, std::string>> clips);
    // Reads an override from a parsed document ({"base", "clips"}); the base is loaded by name.
    // nullptr with `error` when refused.
    static std::unique_ptr<AnimatorOverrideController> fromJson(const nlohmann::json& doc, std::string_view file,
                                                                std::string& error);
};

}  // namespace vp
