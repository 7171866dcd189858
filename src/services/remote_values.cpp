/*
 * Supplies the game's numeric bounds from the remote-configuration service, with fixed defaults
 * behind them. Initialiaze registers the defaults and then starts a fetch, whose callback
 * activates values only when the service reports success. The getters do not wait for that fetch:
 * each asks the service for the key's text at the moment of the call and turns it into an int, so
 * a value activated later is picked up by the next call without any copy here to refresh.
 */
#include "services/remote_values.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/engine/singleton.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/remote_config.h"

namespace vorthane {

namespace {

constexpr double kCacheExpiry = 60;  // seconds
constexpr const char* kPrefix = "RemoteConfig::";

void remoteLog(const std::string& text) { vp::log::info(kPrefix + text); }

// The fixed defaults, also what a getter yields while the service has no value for its key.
int defaultFor(const std::string& key) {
    // A key outside these three yields 0, so a new setting needs its own line here as well as an
    // entry in Initialiaze.
    if (key == RemoteValues::SecretModeKey) return 5;
    if (key == RemoteValues::ArcadeModeKey) return 3;
    if (key == RemoteValues::RateUsLevelKey) return 1;
    return 0;
}

// A number as text to an int, truncated toward zero; false when the text is no number.
bool truncateToInt(const std::string& text, int& out) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    // from_chars does not skip leading blanks, and the trailing ones would fail the end check
    // below, which is why both sides are trimmed first.
    auto [end, ec] = std::from_chars(b, e, v);
    // The whole text has to be used up, so "5x" is refused rather than read as 5. from_chars also
    // accepts "inf" and "nan", which the isfinite test turns away.
    if (b == e || ec != std::errc() || end != e || !std::isfinite(v)) return false;
    v = std::trunc(v);
    // Converting a double outside the int range is undefined behaviour, so such values are clamped
    // before the cast. In range, 3.9 gives 3 and -2.7 gives -2.
    out = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

}  // namespace

void RemoteValues::awake() {
    if (!vp::claimSingleton(Instance, this, true)) return;
}

void RemoteValues::Initialiaze() {
    if (is_initialized) return;
    defaults = {{SecretModeKey, defaultFor(SecretModeKey)},
                {ArcadeModeKey, defaultFor(ArcadeModeKey)},
                {RateUsLevelKey, defaultFor(RateUsLevelKey)}};
    std::map<std::string, double> boxed;
    // The service takes its defaults as doubles, so the int table is copied into a second map.
    for (const auto& [key, value] : defaults) boxed[key] = value;
    vp::sdk::remoteConfig().setDefaults(boxed);
    fetchData();
    is_initialized = true;
}

void RemoteValues::fetchData() {
    remoteLog("Fetching data...");
    // The callback captures nothing, so it does not depend on this object still existing when the
    // fetch ends.
    vp::sdk::remoteConfig().fetch(kCacheExpiry, [](vp::sdk::TaskOutcome outcome) {
        using vp::sdk::TaskOutcome;
        if (outcome == TaskOutcome::Canceled) remoteLog("Fetch canceled.");
        else if (outcome == TaskOutcome::Faulted) remoteLog("Fetch encountered an error.");
        else remoteLog("Fetch completed successfully!");
        auto& service = vp::sdk::remoteConfig();
        // The outcome above only picks a log line; whether values are activated depends on the
        // status the service itself reports.
        switch (service.lastFetchStatus()) {
            case vp::sdk::FetchStatus::Success: {
                service.fetchAndActivate();
                vp::WallClock at;
                at.setUtcSeconds(service.lastFetchTime());
                remoteLog("Remote data loaded and ready (last fetch time " + at.isoUtc() + ").");
                break;
            }
            case vp::sdk::FetchStatus::Failure:
                if (service.lastFetchFailure() == vp::sdk::FetchFailure::Throttled) {
                    vp::WallClock until;
                    until.setUtcSeconds(service.throttledUntil());
                    remoteLog("Fetch throttled until " + until.isoUtc());
                } else {
                    remoteLog("Fetch failed for unknown reason");
                    // The service knows the reason; the last activated values (or the defaults) stand.
                    remoteLog("Fetch failed: " + vp::log::escaped(service.lastError()) + "; the values in force stay");
                }
                break;
            case vp::sdk::FetchStatus::Pending:
                remoteLog("Latest Fetch call still pending.");
                break;
        }
    });
}

std::string RemoteValues::getRemoteValue(const std::string& key) {
    std::string value = vp::sdk::remoteConfig().valueText(key);
    remoteLog("Getting Remote Value for Key: " + key + " Value:" + value);
    return value;
}

int RemoteValues::readInt(const std::string& key) {
    int out = 0;
    // Until the service serves a number for the key, the default stands.
    if (!truncateToInt(getRemoteValue(key), out)) return defaultFor(key);
    return out;
}

int RemoteValues::GetSecretModeBound() { return readInt(SecretModeKey); }
int RemoteValues::GetArcadeModeBound() { return readInt(ArcadeModeKey); }
int RemoteValues::GetReviewLevelNumber() { return readInt(RateUsLevelKey); }

VP_REGISTER(RemoteValues) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_STATIC(SecretModeKey)
        .VP_STATIC(ArcadeModeKey)
        .VP_STATIC(RateUsLevelKey)
        .VP_FIELD(is_initialized)
        .VP_METHOD(Initialiaze)
        .VP_METHOD(GetSecretModeBound)
        .VP_METHOD(GetArcadeModeBound)
        .VP_METHOD(GetReviewLevelNumber)
        .VP_METHOD(getRemoteValue);
}

}  // namespace vorthane
