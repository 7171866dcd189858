// RemoteValues: the persistent remote-configuration object and the three values the game reads.
#pragma once

#include <map>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class RemoteValues : public vp::Behaviour {
public:
    // The registered object (the first one created).
    static inline vp::Ref<RemoteValues> Instance;
    static inline std::string SecretModeKey = "SecretModeBoundary";
    static inline std::string ArcadeModeKey = "ArcadeModeBoundary";
    static inline std::string RateUsLevelKey = "VorthanePrisonRateUs";

    // Set by the first Initialiaze; later calls do nothing.
    bool is_initialized = false;
    // The defaults registered with the service.
    std::map<std::string, int> defaults;

    // Registers the instance and keeps the object across scene loads (a second copy destroys itself).
    void awake() override;

    // Registers the defaults with the remote-configuration service and starts the first fetch (once).
    void Initialiaze();
    // Story levels needed to open the secret mode (default 5).
    int GetSecretModeBound();
    // Story levels needed to open the arcade mode (default 3).
    int GetArcadeModeBound();
    // Progress needed before the rating panel shows (default 1).
    int GetReviewLevelNumber();
    // The key's current value as the service serves it, as text (logged).
    std::string getRemoteValue(const std::string& key);

private:
    void fetchData();
    int readInt(const std::string& key);
};

}  // namespace vorthane
