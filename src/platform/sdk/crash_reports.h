// CrashReports: the crash-reporting service's side of the reports the crash handler writes. At
// start-up it says in the log that a report from an earlier run exists (its stack names made
// readable); with crash collection on and "services.crashUrl" set it sends the report by HTTP
// POST from a worker, and once the collector accepted it the report is kept as
// crash_report.sent.txt, so it is sent once.
#pragma once

#include <memory>
#include <string>

namespace vp::os {
class HttpRequest;
}

namespace vp::sdk {

class CrashReports {
public:
    static constexpr const char* kSentFile = "crash_report.sent.txt";

    CrashReports();
    ~CrashReports();
    // Installs the crash handler on the data folder and looks for an earlier run's report.
    void start();
    // Whether a report waits to be sent.
    bool pending() const { return !report_.empty(); }
    // Sends a waiting report when it may (the Services phase calls it every frame).
    void advance();
    // Back to the state at start-up (tests); the files stay.
    void reset();

private:
    std::string report_;
    std::unique_ptr<os::HttpRequest> sending_;
    double retryAt_ = 0;
};

// The process-wide service.
CrashReports& crashReports();

}  // namespace vp::sdk
