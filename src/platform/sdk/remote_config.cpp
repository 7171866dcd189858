#include "platform/sdk/remote_config.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/clock.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

// A number written the shortest way that reads back the same ("5", "2.9").
std::string numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string text;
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
    return ec == std::errc() && end == text.data() + e;
}

}  // namespace

void RemoteConfig::setDefaults(const std::map<std::string, double>& defaults) {
    for (const auto& [key, value] : defaults) {
        defaults_[key] = value;
        if (!fromFile_.count(key)) fromFile_.emplace(key, std::make_unique<Setting<double>>("remote." + key, value));
    }
}

void RemoteConfig::fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done) {
    (void)cacheExpirySeconds;
    status_ = FetchStatus::Pending;
    after(0, [this, done = std::move(done)] {
        status_ = FetchStatus::Success;
        failure_ = FetchFailure::None;
        fetchTime_ = wallClock().utcSeconds();
        if (done) done(TaskOutcome::Completed);
    });
}

void RemoteConfig::fetchAndActivate() {}

std::string RemoteConfig::valueText(std::string_view key) const {
    if (auto it = served_.find(key); it != served_.end()) return it->second;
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
    defaults_.clear();
    served_.clear();
    status_ = FetchStatus::Pending;
    failure_ = FetchFailure::None;
    fetchTime_ = 0;
}

RemoteConfig& remoteConfig() {
    static RemoteConfig r;
    return r;
}

}  // namespace vp::sdk
