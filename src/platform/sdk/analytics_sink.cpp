/*
 * Records events in a local file of JSON lines and, when an address is set, queues them in an
 * outbox file for upload. logEvent() puts an event in pending_; a writer thread moves batches to
 * disk and an uploader thread posts outbox lines, so neither disk nor network work is done by its
 * caller. mutex_ guards the queue and the other state the threads share, outboxMutex_ the outbox
 * file. The threads leave their messages in notes_, which pump() has to log.
 */
#include "platform/sdk/analytics_sink.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/http_request.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Setting<bool> gAvailable{"analytics.available", true};
// The address may carry a key of the collector: it stays out of the log.
Setting<std::string> gUrl{"services.analyticsUrl", "", Secret};
Setting<double> gTimeout{"services.analyticsTimeout", 10.0};

constexpr auto kWriterPeriod = 50ms;   // how often the writer looks at the queue
constexpr double kFirstRetry = 2;      // seconds after a refused upload; doubles up to kLastRetry
constexpr double kLastRetry = 300;
constexpr int kBatchesPerWake = 20;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string lineOf(const std::string& name, double utc, long long frame) {
    WallClock at;
    at.setUtcSeconds(utc);
    nlohmann::json line = {{"event", name}, {"time", at.isoUtc()}, {"frame", frame}};
    // An indent of -1 keeps the event on one line, which the file format depends on; the replace
    // handler swaps invalid UTF-8 for a substitute instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The complete lines of a file (a line cut off by a killed run is not one).
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && nlohmann::json::accept(line)) lines.push_back(std::move(line));
    return lines;
}

// Writes the lines from index `from` on to a side file and renames it over the original, so a run
// cut off midway leaves the old file whole. With 5 lines and from = 2, the last 3 remain.
bool writeLines(const fs::path& path, const std::vector<std::string>& lines, size_t from) {
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        for (size_t i = from; i < lines.size(); ++i) out << lines[i] << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    return !ec;
}

}  // namespace

// Destroying a std::thread that is still joinable ends the process.
AnalyticsSink::~AnalyticsSink() { stopWriter(); }

void AnalyticsSink::checkDependencies(std::function<void(bool available, const std::string& reason)> done) {
    after(0, [done = std::move(done)] {
        if (!done) return;
        const bool available = gAvailable.get();
        done(available, available ? "" : "the analytics service is unavailable");
    });
}

void AnalyticsSink::setCollectionEnabled(bool on) {
    collecting_ = on;
    // Turning collection off leaves the threads running, so events already queued are still
    // written.
    if (on) startWriter();
}

bool AnalyticsSink::logEvent(std::string_view name) {
    if (!collecting_) return false;
    // Only the recent list is bounded; names_ keeps every name, so logged() still answers for
    // events that fell out of it.
    if (events_.size() >= kRecentEvents) events_.pop_front();
    events_.emplace_back(name);
    if (names_.find(name) == names_.end()) names_.emplace(name);
    // Has to come before the lock below, because startWriter() takes mutex_ itself.
    if (!writer_.joinable()) startWriter();
    std::lock_guard<std::mutex> lock(mutex_);
    // The folder and address are read on the calling thread and refreshed here only for the first
    // event of a batch; the threads work on copies.
    if (pending_.empty()) {
        dir_ = dataDir();
        url_ = gUrl.get();
    }
    pending_.push_back(Pending{std::string(name), wallClock().utcSeconds(), engine().time().frameCount});
    return true;
}

bool AnalyticsSink::logged(std::string_view name) const { return names_.find(name) != names_.end(); }

std::string AnalyticsSink::filePath() const {
    if (dataDir().empty()) return "";
    return (fs::path(dataDir()) / kFileName).string();
}

void AnalyticsSink::startWriter() {
    if (writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Left over from stopWriter(), a true stop_ would end the new threads at once.
        stop_ = false;
        cancelUpload_ = false;
        dir_ = dataDir();
        url_ = gUrl.get();
    }
    writer_ = std::thread([this] { writerLoop(); });
    uploader_ = std::thread([this] { uploaderLoop(); });
}

// The writer still empties the queue before it ends, while the uploader quits without draining;
// unsent lines stay in the outbox for a later run.
void AnalyticsSink::stopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cancelUpload_ = true;  // an upload under way ends at its next progress check
    wake_.notify_all();
    writer_.join();
    uploader_.join();
}

void AnalyticsSink::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!writer_.joinable()) return;
    wake_.notify_all();
    // pending_ is emptied before its lines reach the disk, so busy_ is needed to know the write is
    // over. Uploads are not waited for.
    idle_.wait(lock, [&] { return pending_.empty() && !busy_; });
}

void AnalyticsSink::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kWriterPeriod, [&] { return stop_; });
        std::vector<Pending> batch;
        batch.swap(pending_);
        const std::string dir = dir_, url = url_;
        busy_ = true;
        lock.unlock();
        if (!batch.empty()) write(batch, dir, !url.empty());
        lock.lock();
        busy_ = false;
        idle_.notify_all();
        if (stop_ && pending_.empty()) return;
    }
}

void AnalyticsSink::uploaderLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, kWriterPeriod, [&] { return stop_; });
        if (stop_) return;
        const std::string dir = dir_, url = url_;
        const bool due = steadySeconds() >= retryAt_;
        lock.unlock();
        if (due && !url.empty() && !dir.empty() && networkReachable()) upload(dir, url);
        lock.lock();
    }
}

void AnalyticsSink::write(std::vector<Pending>& batch, const std::string& dir, bool toOutbox) {
    if (dir.empty()) return;
    const fs::path path = fs::path(dir) / kFileName;
    std::error_code ec;
    std::uintmax_t size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    if (ec) size = 0;
    std::ofstream out(path, std::ios::app);
    std::ofstream outbox;
    const fs::path outboxPath = fs::path(dir) / kOutboxName;
    // Taken only when the outbox is used and held until return, so an upload cannot read or
    // rewrite it between the append and the trimming below.
    std::unique_lock<std::mutex> outboxLock(outboxMutex_, std::defer_lock);
    if (toOutbox) {
        outboxLock.lock();
        outbox.open(outboxPath, std::ios::app);
    }
    for (const Pending& p : batch) {
        const std::string line = lineOf(p.name, p.utc, p.frame);
        // Checked before each line, so the file may pass the limit by the end of one line; then it
        // becomes ".1", replacing the previous one.
        if (size >= kFileLimit) {
            out.close();
            fs::rename(path, path.string() + ".1", ec);
            if (ec) note("cannot rotate the analytics file " + path.string() + ": " + ec.message());
            out.open(path, std::ios::trunc);
            size = 0;
        }
        out << line << '\n';
        size += line.size() + 1;
        if (toOutbox) outbox << line << '\n';
    }
    if (!out.flush()) note("cannot write the analytics file " + path.string());
    if (!toOutbox) return;
    if (!outbox.flush()) note("cannot write the analytics outbox " + outboxPath.string());
    outbox.close();
    // On an error file_size() returns the largest value, so the !ec test keeps that from passing
    // as a full outbox. Of 1001 lines, 500 are dropped and 501 kept.
    if (fs::file_size(outboxPath, ec) > kOutboxLimit && !ec) {
        std::vector<std::string> lines = readLines(outboxPath);
        const size_t drop = lines.size() / 2;
        writeLines(outboxPath, lines, drop);
        note("the analytics outbox is full: its oldest " + std::to_string(drop) + " events are dropped");
    }
}

void AnalyticsSink::upload(const std::string& dir, const std::string& url) {
    const fs::path path = fs::path(dir) / kOutboxName;
    std::error_code ec;
    for (int round = 0; round < kBatchesPerWake; ++round) {
        std::vector<std::string> lines;
        {
            // Released before the request, so the writer can append while the network is busy.
            std::lock_guard<std::mutex> outbox(outboxMutex_);
            if (!fs::exists(path, ec)) return;
            lines = readLines(path);
            if (lines.empty()) {
                fs::remove(path, ec);
                return;
            }
        }
        const size_t n = std::min(lines.size(), kBatch);
        std::string body = "{\"events\":[";
        for (size_t i = 0; i < n; ++i) body += (i ? "," : "") + lines[i];
        body += "]}";
        os::HttpOptions options;
        options.method = "POST";
        options.body = std::move(body);
        options.timeoutSeconds = std::clamp(gTimeout.get(), 0.1, 120.0);
        options.maxBytes = 64u << 10;
        const os::HttpResult r = os::HttpRequest::perform(url, options, &cancelUpload_);
        if (!r.ok) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the first refusal in a row is noted, and none while stopping, since that
            // cancels the request itself. notes_ is filled directly because note() would lock
            // mutex_ a second time.
            if (backoff_ == 0 && !stop_)
                notes_.push_back("analytics upload refused (" + r.error + "); the events stay queued");
            // Waits grow 2, 4, 8 and so on to 256 s, then stay at 300.
            backoff_ = backoff_ == 0 ? kFirstRetry : std::min(kLastRetry, backoff_ * 2);
            retryAt_ = steadySeconds() + backoff_;
            return;
        }
        {
            // The sent lines are the first n of the file; the writer may have appended since.
            std::lock_guard<std::mutex> outbox(outboxMutex_);
            if (!writeLines(path, readLines(path), n)) {
                note("cannot rewrite the analytics outbox " + path.string());
                return;
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        backoff_ = 0;
        uploaded_ += n;
        if (stop_) return;
    }
}

void AnalyticsSink::note(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The cap bounds what can pile up here between two pump() calls.
    if (notes_.size() < 100) notes_.push_back(std::move(text));
}

std::size_t AnalyticsSink::uploaded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return uploaded_;
}

void AnalyticsSink::pump() {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notes.swap(notes_);
    }
    for (const std::string& n : notes) log::error(n);
}

void AnalyticsSink::reset() {
    // Joins the threads first, so they no longer touch the state cleared below; pump() then logs
    // their last notes.
    stopWriter();
    pump();
    collecting_ = false;
    crashCollecting_ = false;
    events_.clear();
    names_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
    uploaded_ = 0;
    retryAt_ = 0;
    backoff_ = 0;
    stop_ = false;
}

AnalyticsSink& analytics() {
    static AnalyticsSink a;
    return a;
}

}  // namespace vp::sdk
