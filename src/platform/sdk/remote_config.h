// RemoteConfig: the local remote-configuration service. It serves, per key, a value set by the
// driver, else one from the settings file ("remote.<KEY>"), else the registered default.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/settings.h"

namespace vp::sdk {

// How the last fetch ended.
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailure { None, Error, Throttled };
// How a fetch task finished.
enum class TaskOutcome { Completed, Canceled, Faulted };

class RemoteConfig {
public:
    // Registers the defaults (a key keeps its value from the file or the driver over these).
    void setDefaults(const std::map<std::string, double>& defaults);
    // Fetches; `done(outcome)` runs in the Services phase. The values served become active at once.
    void fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done);
    // Fetches and activates (nothing to wait for here).
    void fetchAndActivate();
    FetchStatus lastFetchStatus() const { return status_; }
    FetchFailure lastFetchFailure() const { return failure_; }
    // Wall-clock UTC seconds of the last successful fetch (0 before).
    double lastFetchTime() const { return fetchTime_; }

    // The key's current value as text ("" for a key with no value at all).
    std::string valueText(std::string_view key) const;
    // The key's current value as a number (0 for a key with no value or a non-number).
    double valueNumber(std::string_view key) const;

    // The service now serves `value` for `key` (the driver's `remote set`).
    void serve(std::string key, std::string value);

    // Back to the state at start-up (tests).
    void reset();

private:
    std::map<std::string, double, std::less<>> defaults_;
    std::map<std::string, std::unique_ptr<Setting<double>>, std::less<>> fromFile_;
    std::map<std::string, std::string, std::less<>> served_;
    FetchStatus status_ = FetchStatus::Pending;
    FetchFailure failure_ = FetchFailure::None;
    double fetchTime_ = 0;
};

// The process-wide remote-configuration service.
RemoteConfig& remoteConfig();

}  // namespace vp::sdk
