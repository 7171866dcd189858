// AnalyticsSink: the analytics and crash-reporting service. A dependency check answers in the
// Services phase of the current frame ("analytics.available", default true). While collection
// is on, an event costs the main thread a queue push; a writer thread appends it, one JSON line
// each, to analytics.jsonl in the data folder (rotated at kFileLimit bytes, the older part kept
// as analytics.jsonl.1). With "services.analyticsUrl" set, each event also goes to an outbox
// file (analytics_outbox.jsonl) that an uploader thread sends there in batches by HTTP POST,
// removing a batch only once the collector accepted it (2xx): events logged offline, or left by
// a killed run, go at the next chance. Memory keeps the latest kRecentEvents events and the set
// of names seen, so a long run stays small.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vp::sdk {

class AnalyticsSink {
public:
    // How many of the latest events memory keeps.
    static constexpr std::size_t kRecentEvents = 1000;
    // Past this size the file is moved to analytics.jsonl.1 (replacing an older one) and begun anew.
    static constexpr std::uintmax_t kFileLimit = std::uintmax_t{1} << 20;
    // Past this size the outbox drops its oldest events (a collector away for very long).
    static constexpr std::uintmax_t kOutboxLimit = std::uintmax_t{4} << 20;
    // Events per POST.
    static constexpr std::size_t kBatch = 200;
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOutboxName = "analytics_outbox.jsonl";

    AnalyticsSink() = default;
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Asks whether the services can run; `done(available, reason)` runs in the Services phase.
    void checkDependencies(std::function<void(bool available, const std::string& reason)> done);
    // Switches event collection on or off; events logged while off are dropped. Switching it on
    // starts the writer, which also sends what an earlier run left in the outbox.
    void setCollectionEnabled(bool on);
    bool collectionEnabled() const { return collecting_; }
    // Switches crash-report collection on or off.
    void setCrashCollectionEnabled(bool on) { crashCollecting_ = on; }
    bool crashCollectionEnabled() const { return crashCollecting_; }

    // Records an event without parameters (when collection is on) and queues its line for the
    // files; returns whether it was recorded.
    bool logEvent(std::string_view name);
    // The latest events recorded in this run (up to kRecentEvents), oldest first.
    std::vector<std::string> events() const { return {events_.begin(), events_.end()}; }
    // Whether an event of that name was recorded at any time in this run.
    bool logged(std::string_view name) const;
    // The file events go to ("" without a data folder).
    std::string filePath() const;
    // Waits until every queued event is in the files (tests, the end of a run).
    void flush();
    // How many events the collector has accepted in this run.
    std::size_t uploaded() const;
    // Writes the writer's notes (a refused upload, a file it cannot write) to the log; the
    // Services phase calls it every frame.
    void pump();

    // Back to the state at start-up (tests): the writer stops after writing what is queued.
    void reset();

private:
    struct Pending {
        std::string name;
        double utc = 0;
        long long frame = 0;
    };
    void startWriter();
    void stopWriter();
    void writerLoop();
    void uploaderLoop();
    void write(std::vector<Pending>& batch, const std::string& dir, bool toOutbox);
    void upload(const std::string& dir, const std::string& url);
    void note(std::string text);

    bool collecting_ = false;
    bool crashCollecting_ = false;
    std::deque<std::string> events_;
    // Every name recorded; the game logs a fixed handful, so this stays small.
    std::set<std::string, std::less<>> names_;

    // Shared with the writer, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Pending> pending_;
    std::string dir_, url_;     // the data folder and collector of the queued events
    bool stop_ = false;
    bool busy_ = false;         // the writer holds a batch not yet written
    std::size_t uploaded_ = 0;
    double retryAt_ = 0;        // steady seconds before which no upload is tried
    double backoff_ = 0;
    std::vector<std::string> notes_;
    std::atomic<bool> cancelUpload_{false};
    std::mutex outboxMutex_;  // the outbox file: the writer appends, the uploader takes from its front
    std::thread writer_;
    std::thread uploader_;  // apart from the writer, so a slow collector never holds up the files
};

// The process-wide analytics sink.
AnalyticsSink& analytics();

}  // namespace vp::sdk
