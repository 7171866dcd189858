// PluginsInitialization: the run-wide service flags set by the consent flow and reward callbacks.
#pragma once

namespace vorthane {

class PluginsInitialization {
public:
    PluginsInitialization() = delete;

    // Set once the player's consent has been settled.
    static inline bool isConsent = false;
    // Set by a reward callback after a rewarded video paid; nothing reads it back.
    static inline bool isRewarded = false;
};

}  // namespace vorthane
