// RemoteConfig: the remote-configuration service. With the setting "services.remoteConfigUrl"
// set, a fetch is an HTTP GET of a JSON object (key → number, text or bool) on a worker thread,
// bounded by "services.remoteConfigTimeout" seconds and kMaxDocument bytes; fetched values count
// once activated, and the activated ones are kept in the data folder (remote_config.json) for
// the next start. Without an address a fetch succeeds at once and the local values serve. Per
// key the value served is: one set by the driver, else the activated one (with an address), else
// the settings file's "remote.<KEY>", else the registered default.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/settings.h"

namespace vp::sdk {

// How the last fetch ended.
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailure { None, Error, Throttled };
// How a fetch task finished.
enum class TaskOutcome { Completed, Canceled, Faulted };

class RemoteConfig {
public:
    // A larger document is refused.
    static constexpr std::size_t kMaxDocument = 256u << 10;
    // The file in the data folder holding the activated values.
    static constexpr const char* kCacheFile = "remote_config.json";

    RemoteConfig();
    ~RemoteConfig();

    // Registers the defaults (a key keeps its value from the file or the driver over these), and
    // the first time takes the activated values of an earlier run from the data folder.
    void setDefaults(const std::map<std::string, double>& defaults);
    // Fetches; `done(outcome)` runs on the main thread in a later Services phase. Inside
    // `cacheExpirySeconds` of the last successful fetch it is throttled; while one runs it is
    // pending; offline or on any fault of the answer it fails and the active values stay.
    void fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done);
    // Activates the last fetched values (the fetch part is inside the cache expiry, so it is the
    // values just fetched) and keeps them in the data folder.
    void fetchAndActivate();
    FetchStatus lastFetchStatus() const { return status_; }
    FetchFailure lastFetchFailure() const { return failure_; }
    // Wall-clock UTC seconds of the last successful fetch (0 before).
    double lastFetchTime() const { return fetchTime_; }
    // Wall-clock UTC seconds until which fetches are throttled.
    double throttledUntil() const { return throttledUntil_; }
    // Why the last fetch failed ("" when it did not).
    const std::string& lastError() const { return error_; }
    // Whether a fetch is under way.
    bool fetching() const { return job_ != nullptr; }

    // The key's current value as text ("" for a key with no value at all).
    std::string valueText(std::string_view key) const;
    // The key's current value as a number (0 for a key with no value or a non-number).
    double valueNumber(std::string_view key) const;

    // The service now serves `value` for `key` (the driver's `remote set`).
    void serve(std::string key, std::string value);

    // Back to the state at start-up (tests): a fetch under way is cancelled.
    void reset();

    struct Job;

private:
    void poll();
    void finish(std::function<void(TaskOutcome)> done, TaskOutcome outcome);
    void loadCache();
    void saveCache() const;

    std::map<std::string, double, std::less<>> defaults_;
    std::map<std::string, std::unique_ptr<Setting<double>>, std::less<>> fromFile_;
    std::map<std::string, std::string, std::less<>> served_;
    std::map<std::string, std::string, std::less<>> fetched_;
    std::map<std::string, std::string, std::less<>> active_;
    std::string activeUrl_;  // the address the active values came from (kept in the file)
    bool cacheLoaded_ = false;
    FetchStatus status_ = FetchStatus::Pending;
    FetchFailure failure_ = FetchFailure::None;
    double fetchTime_ = 0;
    double throttledUntil_ = 0;
    std::string error_;
    std::shared_ptr<Job> job_;
    std::vector<std::shared_ptr<Job>> retired_;  // cancelled, their workers still ending
    std::function<void(TaskOutcome)> done_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The process-wide remote-configuration service.
RemoteConfig& remoteConfig();

// Reads a remote-configuration document: a JSON object whose values are numbers, texts or
// bools (as their text); a key with a registered default must hold a number (or a text that
// reads as one). False with `why` for anything else; `out` is then untouched.
bool parseRemoteDocument(std::string_view body, const std::map<std::string, double, std::less<>>& numeric,
                         std::map<std::string, std::string, std::less<>>& out, std::string& why);

}  // namespace vp::sdk
