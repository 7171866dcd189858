// AnalyticsSink: the local analytics and crash-reporting service. A dependency check answers in
// the Services phase of the current frame ("analytics.available", default true); events are
// written one JSON line each to analytics.jsonl in the data folder while collection is on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vp::sdk {

class AnalyticsSink {
public:
    // Asks whether the services can run; `done(available, reason)` runs in the Services phase.
    void checkDependencies(std::function<void(bool available, const std::string& reason)> done);
    // Switches event collection on or off; events logged while off are dropped.
    void setCollectionEnabled(bool on) { collecting_ = on; }
    bool collectionEnabled() const { return collecting_; }
    // Switches crash-report collection on or off.
    void setCrashCollectionEnabled(bool on) { crashCollecting_ = on; }
    bool crashCollectionEnabled() const { return crashCollecting_; }

    // Records an event without parameters (when collection is on) and appends its line to the
    // file; returns whether it was recorded.
    bool logEvent(std::string_view name);
    // The events recorded in this run, in order.
    const std::vector<std::string>& events() const { return events_; }
    // Whether an event of that name was recorded in this run.
    bool logged(std::string_view name) const;
    // The file events go to ("" without a data folder).
    std::string filePath() const;

    // Back to the state at start-up (tests).
    void reset();

private:
    bool collecting_ = false;
    bool crashCollecting_ = false;
    std::vector<std::string> events_;
};

// The process-wide analytics sink.
AnalyticsSink& analytics();

}  // namespace vp::sdk
