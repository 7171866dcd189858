// FireBaseInitialization: the persistent analytics object. It checks the platform services and,
// when they are usable, switches analytics and crash reporting on and starts the remote values.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

// What the platform services' dependency check answered.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdating, UnavailableUpdaterequired,
                              UnavailableOther };

class FireBaseInitialization : public vp::Behaviour {
public:
    // The registered object (the first one created).
    static inline vp::Ref<FireBaseInitialization> instance;
    // Analytics is usable: false until the dependency check succeeded.
    static inline bool firebaseInitialized = false;
    // The check's answer; UnavailableOther until it answers.
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    // Keeps the object across scene loads (a second copy destroys itself) and starts the check.
    void awake() override;
    void onDestroy() override;

    // Logs one analytics event without parameters and writes the name to the error log; does
    // nothing before analytics is usable (events are not queued).
    void LogEvent(std::string name);

private:
    void dependenciesChecked(bool available, const std::string& reason);
};

}  // namespace vorthane
