/*
 * Fetches a flat JSON document of settings on a worker thread and answers lookups from several
 * layers of values. A fetch moves from fetch() through a Job to poll(), which reruns itself
 * through after() until the worker is done and then fills fetched_. Lookups do not see those
 * values until fetchAndActivate() copies them to active_ and saves them. Apart from the Job, state
 * is touched only outside the worker, and callbacks queued with after() hold a weak reference to
 * life_, so they do nothing once reset() has replaced it.
 */
#include "platform/sdk/remote_config.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/os/http_request.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string, std::less<>>;

Setting<std::string> gUrl{"services.remoteConfigUrl", "", Secret};  // may carry a key: never logged
Setting<double> gTimeout{"services.remoteConfigTimeout", 10.0};

// A number written the shortest way that reads back the same ("5", "2.9").
std::string numberText(double v) {
    // Whole numbers below 1e15 fit a long long and print without point or exponent, so 5.0 gives
    // "5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string text;
    // Adds digits until the text reads back equal: 2.9 gives "3" at one digit, which fails, then
    // "2.9" at two. Seventeen digits are enough for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::ostringstream s;
        s.precision(precision);
        s << v;
        text = s.str();
        double back = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        if (ec == std::errc() && back == v) break;
    }
    return text;
}

bool parseNumber(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, out);
    // The whole trimmed text must be one finite number: " 2.9 " passes, "12abc" and "inf" do not.
    // A refused text may still have changed out, so callers must go by the result.
    return ec == std::errc() && end == text.data() + e && std::isfinite(out);
}

fs::path cachePath() { return dataDir().empty() ? fs::path() : fs::path(dataDir()) / RemoteConfig::kCacheFile; }

}  // namespace

// One fetch: the exchange and the reading of the document, both on the worker.
struct RemoteConfig::Job {
    // The worker stores this last, with release order; once poll() reads true with acquire order,
    // ok, values and error are complete and no longer written.
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    bool ok = false;
    Values values;
    std::string error;
    std::thread worker;

    ~Job() {
        // Destroying a Job blocks until its worker ends; the flag set first lets a running
        // exchange stop early.
        cancel = true;
        if (worker.joinable()) worker.join();
    }
};

bool parseRemoteDocument(std::string_view body, const std::map<std::string, double, std::less<>>& numeric, Values& out,
                         std::string& why) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        why = "the document is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "the document is not an object of key and value";
        return false;
    }
    Values values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        std::string text;
        if (v.is_number()) text = numberText(v.get<double>());
        else if (v.is_string()) text = v.get<std::string>();
        else if (v.is_boolean()) text = v.get<bool>() ? "true" : "false";
        else {
            why = "the value of \"" + log::escaped(it.key()) + "\" is " + v.type_name() + ", not a number, text or bool";
            return false;
        }
        double number = 0;
        // Only keys with a registered default are held to numbers: for such a key the text "2.9"
        // passes, while true becomes "true" and is refused.
        if (numeric.count(it.key()) && !parseNumber(text, number)) {
            why = "the value of \"" + log::escaped(it.key()) + "\" is not a number";
            return false;
        }
        values.emplace(it.key(), std::move(text));
    }
    // Assigned only after every entry passed, so one bad value refuses the whole document and
    // leaves out as it was.
    out = std::move(values);
    return true;
}

RemoteConfig::RemoteConfig() = default;
RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::setDefaults(const std::map<std::string, double>& defaults) {
    for (const auto& [key, value] : defaults) {
        defaults_[key] = value;
        // Each key's setting is created once and kept, even across reset(). Its built-in default
        // may grow old, but valueText() uses the setting only when the file supplied it and
        // otherwise reads defaults_.
        if (!fromFile_.count(key)) fromFile_.emplace(key, std::make_unique<Setting<double>>("remote." + key, value));
    }
    // Runs after the defaults are in, because the kept values are checked against them.
    if (!cacheLoaded_) loadCache();
}

void RemoteConfig::finish(std::function<void(TaskOutcome)> done, TaskOutcome outcome) {
    // Posting through after() means done does not run inside fetch(), so a caller can finish its
    // own work first.
    std::weak_ptr<int> life = life_;
    after(0, [life, done = std::move(done), outcome] {
        if (!life.expired() && done) done(outcome);
    });
}

void RemoteConfig::fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done) {
    const std::string url = gUrl.get();
    if (url.empty()) {
        // No address: the local values are what the service holds; the fetch succeeds at once.
        status_ = FetchStatus::Pending;
        std::weak_ptr<int> life = life_;
        after(0, [this, life, done = std::move(done)] {
            if (life.expired()) return;
            status_ = FetchStatus::Success;
            failure_ = FetchFailure::None;
            error_.clear();
            fetchTime_ = wallClock().utcSeconds();
            fetched_.clear();
            if (done) done(TaskOutcome::Completed);
        });
        return;
    }
    if (job_) {
        // The running fetch keeps its own done_; only this second caller is told that its task
        // faulted.
        status_ = FetchStatus::Pending;
        finish(std::move(done), TaskOutcome::Faulted);
        return;
    }
    const double now = wallClock().utcSeconds();
    // A clock moved back before the last fetch does not hold fetches off.
    if (fetchTime_ > 0 && now >= fetchTime_ && now - fetchTime_ < cacheExpirySeconds) {
        // With a last fetch at 1000 and an expiry of 3600, a call at 2000 is refused and
        // throttledUntil_ becomes 4600. An expiry of 0 does not throttle.
        status_ = FetchStatus::Failure;
        failure_ = FetchFailure::Throttled;
        throttledUntil_ = fetchTime_ + cacheExpirySeconds;
        error_ = "fetched less than " + numberText(cacheExpirySeconds) + " s ago";
        finish(std::move(done), TaskOutcome::Faulted);
        return;
    }
    if (!networkReachable()) {
        status_ = FetchStatus::Failure;
        failure_ = FetchFailure::Error;
        error_ = "the network is unreachable";
        finish(std::move(done), TaskOutcome::Faulted);
        return;
    }
    status_ = FetchStatus::Pending;
    done_ = std::move(done);
    job_ = std::make_shared<Job>();
    // The worker gets a plain pointer, which stays valid because ~Job joins it. A shared_ptr in
    // the thread could become the last owner and make the worker join itself.
    Job* job = job_.get();
    os::HttpOptions options;
    options.timeoutSeconds = std::clamp(gTimeout.get(), 0.1, 120.0);
    options.maxBytes = kMaxDocument;
    // The worker gets its own copy, so setDefaults() may change defaults_ while the fetch runs.
    std::map<std::string, double, std::less<>> numeric = defaults_;
    job->worker = std::thread([job, url, options, numeric = std::move(numeric)] {
        os::HttpResult r = os::HttpRequest::perform(url, options, &job->cancel);
        if (r.ok) job->ok = parseRemoteDocument(r.body, numeric, job->values, job->error);
        else job->error = r.error;
        job->done.store(true, std::memory_order_release);
    });
    std::weak_ptr<int> life = life_;
    after(0, [this, life] {
        if (!life.expired()) poll();
    });
}

void RemoteConfig::poll() {
    if (!job_) return;
    // Only finished jobs are dropped, so the join in ~Job has practically nothing to wait for.
    std::erase_if(retired_, [](const std::shared_ptr<Job>& j) { return j->done.load(); });
    if (!networkReachable()) {
        // Cancelled: the worker ends at its next progress check; no frame waits for it.
        job_->cancel = true;
        // Kept alive rather than destroyed, since ~Job would block here until the worker stopped.
        // A result that had already arrived is discarded too.
        retired_.push_back(std::move(job_));
        status_ = FetchStatus::Failure;
        failure_ = FetchFailure::Error;
        error_ = "the network went away during the fetch";
    } else if (!job_->done.load(std::memory_order_acquire)) {
        std::weak_ptr<int> life = life_;
        after(0, [this, life] {
            if (!life.expired()) poll();
        });
        return;
    } else {
        // Moved out so that job_ is empty, and fetching() false, before the callback runs.
        std::shared_ptr<Job> job = std::move(job_);
        if (job->ok) {
            fetched_ = std::move(job->values);
            status_ = FetchStatus::Success;
            failure_ = FetchFailure::None;
            error_.clear();
            fetchTime_ = wallClock().utcSeconds();
        } else {
            status_ = FetchStatus::Failure;
            failure_ = FetchFailure::Error;
            error_ = job->error;
        }
    }
    // Taken out of done_ first, because the callback may start another fetch that stores its own
    // done_.
    std::function<void(TaskOutcome)> done = std::move(done_);
    done_ = nullptr;
    if (done) done(status_ == FetchStatus::Success ? TaskOutcome::Completed : TaskOutcome::Faulted);
}

void RemoteConfig::fetchAndActivate() {
    // After a failed or throttled fetch the active values stay as they are; without an address
    // there is nothing remote to activate.
    if (status_ != FetchStatus::Success || gUrl.get().empty()) return;
    active_ = fetched_;
    activeUrl_ = gUrl.get();
    saveCache();
}

void RemoteConfig::loadCache() {
    // Set before the attempt, so it is made once even when it fails; the data folder must
    // therefore be known before the first setDefaults().
    cacheLoaded_ = true;
    const fs::path path = cachePath();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return;
    // Twice the fetch limit, 512 KiB, leaves room for the indentation and extra fields that
    // saveCache() adds.
    if (fs::file_size(path, ec) > kMaxDocument * 2) {
        log::error("RemoteConfig: " + path.string() + " is too large; the defaults stand");
        return;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    Values values;
    std::string why = "it is not an object";
    // Indexing a missing key of this non-const object inserts null, so an absent "url" or
    // "fetchTime" fails its type test. The values pass the same check as a fetched document,
    // against the defaults of this run.
    if (doc.is_object() && doc.contains("values") && doc["url"].is_string() && doc["fetchTime"].is_number() &&
        parseRemoteDocument(doc["values"].dump(), defaults_, values, why)) {
        active_ = std::move(values);
        activeUrl_ = doc["url"].get<std::string>();
        // Restoring the time makes the cache expiry span restarts.
        fetchTime_ = doc["fetchTime"].get<double>();
        return;
    }
    log::error("RemoteConfig: the kept values in " + path.string() + " are refused (" + why + "); the defaults stand");
}

void RemoteConfig::saveCache() const {
    const fs::path path = cachePath();
    if (path.empty()) return;
    // The values are all written as text, so a number comes back as "5", which the check in
    // loadCache() accepts for a numeric key.
    nlohmann::json doc = {{"url", activeUrl_}, {"fetchTime", fetchTime_}, {"values", active_}};
    // Writing a side file and renaming it keeps the previous values whole if the write fails.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out.flush()) {
            log::error("RemoteConfig: cannot write " + part.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) log::error("RemoteConfig: cannot keep the values in " + path.string() + ": " + ec.message());
}

std::string RemoteConfig::valueText(std::string_view key) const {
    // The first layer holding the key wins, even with an empty text. With default 5, settings file
    // 7 and activated "9", the answer is "9" with an address and "7" without; a served value beats
    // them all.
    if (auto it = served_.find(key); it != served_.end()) return it->second;
    if (!gUrl.get().empty())
        if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = fromFile_.find(key); it != fromFile_.end() && it->second->fromFile())
        return numberText(it->second->get());
    if (auto it = defaults_.find(key); it != defaults_.end()) return numberText(it->second);
    return "";
}

double RemoteConfig::valueNumber(std::string_view key) const {
    double v = 0;
    return parseNumber(valueText(key), v) ? v : 0.0;
}

void RemoteConfig::serve(std::string key, std::string value) { served_[std::move(key)] = std::move(value); }

void RemoteConfig::reset() {
    // Cancels a running fetch and waits for its worker through ~Job; clearing retired_ waits in
    // the same way.
    job_.reset();
    retired_.clear();
    done_ = nullptr;
    // Replacing the token expires the weak references in callbacks already queued, so none of them
    // acts on the fresh state.
    life_ = std::make_shared<int>(0);
    defaults_.clear();
    served_.clear();
    fetched_.clear();
    active_.clear();
    activeUrl_.clear();
    // The next setDefaults() reads the kept file again, which reset() does not delete.
    cacheLoaded_ = false;
    status_ = FetchStatus::Pending;
    failure_ = FetchFailure::None;
    fetchTime_ = 0;
    throttledUntil_ = 0;
    error_.clear();
}

RemoteConfig& remoteConfig() {
    static RemoteConfig r;
    return r;
}

}  // namespace vp::sdk
