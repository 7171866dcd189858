// The remote-configuration service over HTTP: good, malformed, failing, oversized and stalled
// answers from a local server; throttling inside the cache expiry; the activated values kept in
// the data folder for an offline start; frames that never wait for the network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "local_http_server.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/services.h"

namespace {

namespace fs = std::filesystem;
using vp::sdk::FetchFailure;
using vp::sdk::FetchStatus;
using vp::sdk::TaskOutcome;

// Registered as numbers but read back as text: 5 is expected as "5", without decimals.
const std::map<std::string, double> kDefaults = {
    {"SecretModeBoundary", 5}, {"ArcadeModeBoundary", 3}, {"VorthanePrisonRateUs", 1}};

class RemoteConfigTest : public ::testing::Test {
protected:
    // The clock is set to a fixed instant, so cache expiry depends on the tests' own advances.
    // Routes are registered before the server starts, and base_ is known only after that.
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
        root_ = fs::path(::testing::TempDir()) / ("remote_config_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        vp::sdk::setDataDir((root_ / "data").string());
        auto& s = server_.server();
        // Mixes a number, a number written as text and a boolean under a key that has no default;
        // all three must come through as values.
        s.Get("/good", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"SecretModeBoundary": 2.9, "ArcadeModeBoundary": "7", "Extra": true})", "application/json");
        });
        s.Get("/garbage", [](const httplib::Request&, httplib::Response& res) { res.set_content("{not json", "text/plain"); });
        s.Get("/array", [](const httplib::Request&, httplib::Response& res) { res.set_content("[1, 2]", "application/json"); });
        s.Get("/wrongtype", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"SecretModeBoundary": "many"})", "application/json");
        });
        s.Get("/nested", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ArcadeModeBoundary": {"value": 1}})", "application/json");
        });
        s.Get("/error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // The text is well-formed JSON with 10,485,760 filler characters, so size is the only
        // ground for refusing it.
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"a\": \"" + std::string(10u << 20, 'x') + "\"}", "application/json");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server_.stall(10);
            res.set_content(R"({"SecretModeBoundary": 1})", "application/json");
        });
        base_ = server_.start();
    }
    // The services are reset while server_ still exists; as a member it is destroyed only after
    // this method.
    void TearDown() override {
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        vp::wallClock().useSystemClock();
        fs::remove_all(root_);
        vp::log::setOutputEnabled(true);
    }
    void useSettings(const nlohmann::json& services) {
        const fs::path file = root_ / "settings.json";
        std::ofstream(file) << nlohmann::json{{"services", services}}.dump();
        ASSERT_TRUE(vp::settings::load(file.string()));
    }
    // The half-second limit keeps the stalled case short; it is also the number expected in the
    // timeout message.
    void useUrl(const std::string& path) { useSettings({{"remoteConfigUrl", base_ + path}, {"remoteConfigTimeout", 0.5}}); }
    // Fetches and runs frames (as the game would) until the completion runs; the outcome.
    TaskOutcome fetchNow(double expiry = 60) {
        // Empty until the completion runs, which keeps "no answer yet" apart from every real
        // outcome.
        std::optional<TaskOutcome> outcome;
        vp::sdk::remoteConfig().fetch(expiry, [&](TaskOutcome o) { outcome = o; });
        for (int i = 0; i < 3000 && !outcome; ++i) {
            vp::engine().frame(1.0 / 60);
            // The answer needs real time that simulated frames do not provide. At 1 ms each, 3000
            // rounds wait at least 3 s, well beyond the 0.5 s limit.
            if (!outcome) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(outcome.has_value());
        // Reached without an outcome, this returns Canceled, which no test here expects, so the
        // caller's own check fails too.
        return outcome.value_or(TaskOutcome::Canceled);
    }
    vp::sdk::RemoteConfig& remote() { return vp::sdk::remoteConfig(); }

    testing_support::LocalHttpServer server_;
    fs::path root_;
    std::string base_;
};

TEST_F(RemoteConfigTest, AGoodDocumentCountsOnlyOnceActivatedAndIsKeptForAnOfflineStart) {
    useUrl("/good");
    remote().setDefaults(kDefaults);
    EXPECT_EQ(fetchNow(), TaskOutcome::Completed);
    EXPECT_EQ(remote().lastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "5");  // fetched, not yet active
    // No frame runs between this call and the checks, so what becomes active is the document
    // fetched before.
    remote().fetchAndActivate();
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "2.9");
    EXPECT_EQ(remote().valueText("ArcadeModeBoundary"), "7");
    EXPECT_EQ(remote().valueText("Extra"), "true");
    EXPECT_EQ(remote().valueText("VorthanePrisonRateUs"), "1");  // not in the document: the default
    // The driver's value stays on top.
    remote().serve("SecretModeBoundary", "4");
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "4");

    // The next start, offline: the kept values serve before any fetch.
    remote().reset();
    vp::sdk::setNetworkReachable(false);
    remote().setDefaults(kDefaults);
    // The value is 2.9 and not 4: the driver's value lasted for the run only, whereas the
    // activated document was kept on disk.
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "2.9");
    // 120 s is past the 60 s expiry, so the failure below comes from the network and not from
    // throttling.
    vp::wallClock().advance(120);
    EXPECT_EQ(fetchNow(), TaskOutcome::Faulted);
    EXPECT_EQ(remote().lastFetchFailure(), FetchFailure::Error);
    EXPECT_EQ(remote().lastError(), "the network is unreachable");
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "2.9");
}

// Goes through the faults one after another on the same service, so the values must survive not
// just one failure but the whole series.
TEST_F(RemoteConfigTest, EveryFaultyAnswerLeavesTheValuesInForceAndSaysWhy) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"/error", "HTTP 500"},
        {"/garbage", "not JSON"},
        {"/array", "not an object"},
        {"/wrongtype", "\"SecretModeBoundary\" is not a number"},
        {"/nested", "\"ArcadeModeBoundary\" is object"},
        {"/huge", "larger than"},
        {"/slow", "timed out after 0.5"},
        {"/missing", "HTTP 404"},
    };
    // Values activated from a good answer first: every fault below keeps them.
    useUrl("/good");
    remote().setDefaults(kDefaults);
    ASSERT_EQ(fetchNow(), TaskOutcome::Completed);
    remote().fetchAndActivate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        useUrl(c.path);
        // Inside the expiry a fetch may be refused as Throttled, and the case would then fail for
        // a reason unrelated to the server's answer.
        vp::wallClock().advance(61);  // past the cache expiry
        EXPECT_EQ(fetchNow(), TaskOutcome::Faulted);
        EXPECT_EQ(remote().lastFetchStatus(), FetchStatus::Failure);
        EXPECT_EQ(remote().lastFetchFailure(), FetchFailure::Error);
        EXPECT_NE(remote().lastError().find(c.why), std::string::npos) << remote().lastError();
        remote().fetchAndActivate();  // nothing new to activate
        // The address goes back to the one the values were activated from before they are read.
        useUrl("/good");
        EXPECT_EQ(remote().valueText("SecretModeBoundary"), "2.9");
    }
}

// With the first fetch at T, the second comes at T+59 and is held off until T+60. The clock then
// goes back to T-3541, where a fetch succeeds, and on to T+120, well past both expiries.
TEST_F(RemoteConfigTest, AFetchInsideTheCacheExpiryIsThrottledUntilItEnds) {
    useUrl("/good");
    remote().setDefaults(kDefaults);
    ASSERT_EQ(fetchNow(), TaskOutcome::Completed);
    const double first = remote().lastFetchTime();
    vp::wallClock().advance(59);
    EXPECT_EQ(fetchNow(), TaskOutcome::Faulted);
    EXPECT_EQ(remote().lastFetchFailure(), FetchFailure::Throttled);
    EXPECT_DOUBLE_EQ(remote().throttledUntil(), first + 60);
    // A clock moved back before the last fetch does not hold fetches off.
    vp::wallClock().advance(-3600);
    EXPECT_EQ(fetchNow(), TaskOutcome::Completed);
    vp::wallClock().advance(3600 + 61);
    EXPECT_EQ(fetchNow(), TaskOutcome::Completed);
}

TEST_F(RemoteConfigTest, AStalledServerDoesNotStallFramesAndASecondFetchIsPending) {
    // The limit of 5 s is long enough that the fetch does not time out during the frames below.
    useSettings({{"remoteConfigUrl", base_ + "/slow"}, {"remoteConfigTimeout", 5}});
    remote().setDefaults(kDefaults);
    bool done = false;
    remote().fetch(60, [&](TaskOutcome) { done = true; });
    std::optional<TaskOutcome> second;
    // Made while the first is under way: this one ends as Faulted, yet the status stays Pending
    // because it still describes the first.
    remote().fetch(60, [&](TaskOutcome o) { second = o; });
    const auto start = std::chrono::steady_clock::now();
    // There is no sleep in this loop, so the measured time is what the frames themselves cost;
    // waiting for the server in any of them would break the 1 s bound.
    for (int i = 0; i < 120; ++i) vp::engine().frame(1.0 / 60);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(done);
    EXPECT_TRUE(remote().fetching());
    EXPECT_EQ(second, TaskOutcome::Faulted);
    EXPECT_EQ(remote().lastFetchStatus(), FetchStatus::Pending);
    EXPECT_LT(took, 1.0);  // 120 frames while the server sits on the answer for seconds
    // Going offline drops the fetch at once, without waiting for the worker.
    vp::sdk::setNetworkReachable(false);
    const auto cut = std::chrono::steady_clock::now();
    vp::engine().frame(1.0 / 60);
    // A quarter of a second is far less than the 5 s limit, so a frame that waited for the worker
    // to give up would be noticed.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count(), 0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(remote().lastError(), "the network went away during the fetch");
}

TEST_F(RemoteConfigTest, WithoutAnAddressTheLocalValuesServeAndAKeptFileIsIgnored) {
    useUrl("/good");
    remote().setDefaults(kDefaults);
    ASSERT_EQ(fetchNow(), TaskOutcome::Completed);
    remote().fetchAndActivate();
    useSettings({{"remoteConfigUrl", ""}});
    // The clock has not been moved past the expiry since the last fetch, yet this one completes
    // instead of being throttled.
    EXPECT_EQ(fetchNow(), TaskOutcome::Completed);
    // The default is back although 2.9 was activated just before.
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "5");
    // A damaged kept file is refused with a line, and the defaults stand.
    std::ofstream(root_ / "data" / vp::sdk::RemoteConfig::kCacheFile) << R"({"url": 3})";
    // The address in the overwritten file is a number where text belongs. After this reset the
    // service has only that file to go by, so neither 2.9 nor anything else is restored from it.
    remote().reset();
    useUrl("/good");
    remote().setDefaults(kDefaults);
    EXPECT_EQ(remote().valueText("SecretModeBoundary"), "5");
    EXPECT_TRUE(vp::log::contains("are refused"));
}

}  // namespace
