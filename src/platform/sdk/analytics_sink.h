// AnalyticsSink: the local analytics and crash-reporting service. A dependency check answers in
// the Services phase of the current frame ("analytics.available", default true); events are
// written one JSON line each to analytics.jsonl in the data folder while collection is on. The
// file is rotated at kFileLimit bytes (the older part kept as analytics.jsonl.1), and memory
// keeps the latest kRecentEvents events and the set of names seen, so a long run stays small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vp::sdk {

class AnalyticsSink {
public:
    // How many of the latest events memory keeps.
    static constexpr std::size_t kRecentEvents = 1000;
    // Past this size the file is moved to analytics.jsonl.1 (replacing an older one) and begun anew.
    static constexpr std::uintmax_t kFileLimit = std::uintmax_t{1} << 20;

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
    // The latest events recorded in this run (up to kRecentEvents), oldest first.
    std::vector<std::string> events() const { return {events_.begin(), events_.end()}; }
    // Whether an event of that name was recorded at any time in this run.
    bool logged(std::string_view name) const;
    // The file events go to ("" without a data folder).
    std::string filePath() const;

    // Back to the state at start-up (tests).
    void reset();

private:
    void append(std::string_view name) const;

    bool collecting_ = false;
    bool crashCollecting_ = false;
    std::deque<std::string> events_;
    // Every name recorded; the game logs a fixed handful, so this stays small.
    std::set<std::string, std::less<>> names_;
};

// The process-wide analytics sink.
AnalyticsSink& analytics();

}  // namespace vp::sdk
