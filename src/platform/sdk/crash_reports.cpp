/*
 * Finds the crash report an earlier run left in the data folder and delivers it to the collector.
 * start() loads it into report_ and then installs the handler; advance() later carries it through
 * one request at a time, held in sending_. A non-empty report_ is the whole record that something
 * waits: a failed try leaves it in place and only moves retryAt_, so the same text goes out again.
 */
#include "platform/sdk/crash_reports.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/crash_handler.h"
#include "platform/os/http_request.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

namespace fs = std::filesystem;
Setting<std::string> gUrl{"services.crashUrl", "", Secret};  // may carry a key: never logged
constexpr double kRetry = 60;                     // service seconds after a refused send
constexpr std::uintmax_t kMaxReport = 256u << 10;  // a larger file is sent cut to this

}  // namespace

// Defaulted here because the header only declares HttpRequest, and unique_ptr needs the full type
// to destroy it.
CrashReports::CrashReports() = default;
CrashReports::~CrashReports() = default;

void CrashReports::start() {
    if (dataDir().empty()) return;
    const fs::path path = fs::path(dataDir()) / os::kCrashReportFile;
    std::error_code ec;
    // A symbolic link is passed over because the file is rewritten below, which would overwrite
    // whatever the link points to.
    if (fs::is_regular_file(path, ec) && !fs::is_symlink(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::string text(static_cast<size_t>(std::min(fs::file_size(path, ec), kMaxReport)), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        report_ = os::demangleReport(text);
        // An empty report_ means that nothing waits, so an empty file gets a text of its own and
        // is still sent.
        if (report_.empty()) report_ = "(an empty crash report)";
        std::ofstream(path, std::ios::trunc | std::ios::binary) << report_;
        log::error("A crash report from an earlier run is in " + path.string());
    }
    // Installed after the look, so that a report is never the one being read.
    os::installCrashHandler(dataDir());
}

void CrashReports::advance() {
    if (sending_) {
        if (!networkReachable()) {
            sending_.reset();  // waits for the worker's next progress check, about a second at most
            retryAt_ = serviceTime() + kRetry;
            return;
        }
        if (!sending_->done()) return;
        const os::HttpResult r = sending_->result();
        sending_.reset();
        if (!r.ok) {
            log::error("The crash report was not accepted (" + r.error + "); it is sent again later");
            retryAt_ = serviceTime() + kRetry;
            return;
        }
        const fs::path dir = dataDir();
        std::error_code ec;
        // The rename hides the report from the next start(). If it fails the file is removed
        // instead, since a report left under its old name would be sent again.
        fs::rename(dir / os::kCrashReportFile, dir / kSentFile, ec);
        if (ec) fs::remove(dir / os::kCrashReportFile, ec);
        report_.clear();
        log::info("The crash report was sent");
        return;
    }
    if (report_.empty() || gUrl.get().empty() || !analytics().crashCollectionEnabled() || !networkReachable() ||
        serviceTime() < retryAt_)
        return;
    os::HttpOptions options;
    options.method = "POST";
    options.contentType = "text/plain; charset=utf-8";
    options.body = report_;
    options.maxBytes = 64u << 10;
    sending_ = std::make_unique<os::HttpRequest>(gUrl.get(), options);
}

void CrashReports::reset() {
    sending_.reset();
    report_.clear();
    retryAt_ = 0;
}

CrashReports& crashReports() {
    static CrashReports c;
    return c;
}

}  // namespace vp::sdk
