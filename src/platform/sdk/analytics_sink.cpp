#include "platform/sdk/analytics_sink.h"

#include <algorithm>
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
    events_.emplace_back(name);
    const std::string path = filePath();
    if (path.empty()) return true;
    nlohmann::json line = {{"event", std::string(name)},
                           {"time", wallClock().isoUtc()},
                           {"frame", engine().time().frameCount}};
    std::ofstream out(path, std::ios::app);
    if (!out) {
        log::error("cannot write the analytics file " + path);
        return true;
    }
    out << line.dump() << '\n';
    return true;
}

bool AnalyticsSink::logged(std::string_view name) const {
    return std::find(events_.begin(), events_.end(), name) != events_.end();
}

std::string AnalyticsSink::filePath() const {
    if (dataDir().empty()) return "";
    return (std::filesystem::path(dataDir()) / kFileName).string();
}

void AnalyticsSink::reset() {
    collecting_ = false;
    crashCollecting_ = false;
    events_.clear();
}

AnalyticsSink& analytics() {
    static AnalyticsSink a;
    return a;
}

}  // namespace vp::sdk
