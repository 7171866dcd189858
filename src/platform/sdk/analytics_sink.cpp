#include "platform/sdk/analytics_sink.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

Setting<bool> gAvailable{"analytics.available", true};
constexpr const char* kFileName = "analytics.jsonl";

}  // namespace

void AnalyticsSink::checkDependencies(std::function<void(bool available, const std::string& reason)> done) {
    after(0, [done = std::move(done)] {
        if (!done) return;
        const bool available = gAvailable.get();
        done(available, available ? "" : "the analytics service is unavailable");
    });
}

bool AnalyticsSink::logEvent(std::string_view name) {
    if (!collecting_) return false;
    if (events_.size() >= kRecentEvents) events_.pop_front();
    events_.emplace_back(name);
    if (names_.find(name) == names_.end()) names_.emplace(name);
    append(name);
    return true;
}

void AnalyticsSink::append(std::string_view name) const {
    const std::string path = filePath();
    if (path.empty()) return;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) >= kFileLimit && !ec) {
        std::filesystem::rename(path, path + ".1", ec);
        if (ec) log::error("cannot rotate the analytics file " + path + ": " + ec.message());
    }
    nlohmann::json line = {{"event", std::string(name)},
                           {"time", wallClock().isoUtc()},
                           {"frame", engine().time().frameCount}};
    std::ofstream out(path, std::ios::app);
    if (!out) {
        log::error("cannot write the analytics file " + path);
        return;
    }
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

bool AnalyticsSink::logged(std::string_view name) const { return names_.find(name) != names_.end(); }

std::string AnalyticsSink::filePath() const {
    if (dataDir().empty()) return "";
    return (std::filesystem::path(dataDir()) / kFileName).string();
}

void AnalyticsSink::reset() {
    collecting_ = false;
    crashCollecting_ = false;
    events_.clear();
    names_.clear();
}

AnalyticsSink& analytics() {
    static AnalyticsSink a;
    return a;
}

}  // namespace vp::sdk
