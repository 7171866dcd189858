/*
 * awake claims the singleton and asks for the dependency check, whose answer arrives in
 * dependenciesChecked. A positive answer turns collection on, raises the static
 * firebaseInitialized flag and then starts the remote values. LogEvent depends on that flag, so a
 * negative answer leaves events unsent.
 */
#include "services/fire_base_initialization.h"

#include "platform/engine/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/analytics_sink.h"
#include "services/remote_values.h"

namespace vorthane {

void FireBaseInitialization::awake() {
    if (!vp::claimSingleton(instance, this, true)) return;
    // The callback holds a handle instead of a raw pointer, so an answer that comes after the
    // object is gone finds null and is ignored.
    vp::Ref<FireBaseInitialization> self = this;
    vp::sdk::analytics().checkDependencies([self](bool available, const std::string& reason) {
        if (FireBaseInitialization* s = self.get()) s->dependenciesChecked(available, reason);
    });
}

void FireBaseInitialization::onDestroy() {
    // Only the registered object clears the handle; a second copy being destroyed must not
    // unregister the first.
    if (instance.get() == this) instance = nullptr;
}

void FireBaseInitialization::dependenciesChecked(bool available, const std::string& reason) {
    // The answer is a plain yes or no, so only these two of the enum's values are set here.
    dependencyStatus = available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    if (!available) {
        vp::log::error("Could not resolve all Firebase dependencies: UnavailableOther (" + reason + ")");
        return;
    }
    auto& sink = vp::sdk::analytics();
    sink.setCollectionEnabled(true);
    firebaseInitialized = true;
    // The flag is already up at this point, so events logged while the remote values start are let
    // through.
    if (RemoteValues* remote = RemoteValues::Instance.get()) remote->Initialiaze();
    sink.setCrashCollectionEnabled(true);
}

void FireBaseInitialization::LogEvent(std::string name) {
    if (!firebaseInitialized) return;  // events are not queued
    vp::sdk::analytics().logEvent(name);
    vp::log::error(name);
}

VP_REGISTER(DependencyStatus) {
    type.VP_ENUM(Available)
        .VP_ENUM(UnavailableDisabled)
        .VP_ENUM(UnavailableInvalid)
        .VP_ENUM(UnavailableMissing)
        .VP_ENUM(UnavailablePermission)
        .VP_ENUM(UnavailableUpdating)
        .VP_ENUM(UnavailableUpdaterequired)
        .VP_ENUM(UnavailableOther);
}

VP_REGISTER(FireBaseInitialization) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(instance)
        .VP_STATIC(firebaseInitialized)
        .VP_FIELD(dependencyStatus)
        .VP_METHOD(LogEvent);
}

}  // namespace vorthane
