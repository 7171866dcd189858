// The remote values over a real network: the analytics check starts the fetch, a good answer is
// activated and read truncated, and a failing server or no network leaves the defaults, logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/local_http_server.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/services.h"
#include "services/fire_base_initialization.h"
#include "services/remote_values.h"

namespace {

namespace fs = std::filesystem;

// Every launch here reads a settings file that points at an HTTP server on this machine, so the
// fetch crosses a real socket while the wall clock stands still unless a test advances it. SetUp
// fixes the clock and routes and opens an empty data folder. launch() builds the objects and runs
// frames until a fetch result is logged. quit() drops the objects but keeps that folder, which is
// how a test shows values surviving a restart.
class RemoteValuesHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::log::clearRecord();
        vorthane::FireBaseInitialization::firebaseInitialized = false;
        // A fixed time lets the tests compare the logged fetch time and throttle end as plain
        // text.
        vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
        // The process id keeps test processes running at the same moment out of each other's
        // folder.
        root_ = fs::path(::testing::TempDir()) / ("remote_values_http_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        vp::sdk::setDataDir((root_ / "data").string());
        // The answer has no review level, so that value must come from the defaults, and 2.9 is
        // there to show that a fraction is cut off.
        server_.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"SecretModeBoundary": 2.9, "ArcadeModeBoundary": 1})", "application/json");
        });
        server_.server().Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        base_ = server_.start();
    }
    void TearDown() override {
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        vp::wallClock().useSystemClock();
        vorthane::FireBaseInitialization::firebaseInitialized = false;
        fs::remove_all(root_);
        vp::log::setOutputEnabled(true);
    }
    // One launch: the two service objects, frames until the fetch's completion logged.
    vorthane::RemoteValues* launch(const std::string& path) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when load() reads it on the next line.
        std::ofstream(root_ / "settings.json")
            << nlohmann::json{{"services", {{"remoteConfigUrl", base_ + path}, {"remoteConfigTimeout", 2}}}}.dump();
        EXPECT_TRUE(vp::settings::load((root_ / "settings.json").string()));
        auto* remote = vp::engine().createObject("Remote")->addComponent<vorthane::RemoteValues>();
        vp::engine().createObject("FireBase")->addComponent<vorthane::FireBaseInitialization>();
        // The space after "Fetch" matters: without it the earlier "Fetching data..." line would
        // match and end the loop too soon. The sleep gives the socket real time, at least 3
        // seconds over 3000 rounds, and the bound stops a silent fetch from hanging the test.
        for (int i = 0; i < 3000 && !vp::log::contains("RemoteConfig::Fetch "); ++i) {
            vp::engine().frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        vp::engine().frame(1.0 / 60);
        return remote;
    }
    // Between launches: the objects and the services go, the data folder stays.
    void quit() {
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::log::clearRecord();
        // The flag is static and outlives the objects, so it is cleared by hand to make the next
        // launch start as a new process would.
        vorthane::FireBaseInitialization::firebaseInitialized = false;
    }

    testing_support::LocalHttpServer server_;
    fs::path root_;
    std::string base_;
};

TEST_F(RemoteValuesHttpTest, FetchedValuesAreActivatedThenKeptThroughAFailingAndAnOfflineStart) {
    auto* remote = launch("/config");
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch completed successfully!"));
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Remote data loaded and ready (last fetch time 2026-03-15T10:00:00"));
    EXPECT_EQ(remote->GetSecretModeBound(), 2);
    EXPECT_EQ(remote->GetArcadeModeBound(), 1);
    EXPECT_EQ(remote->GetReviewLevelNumber(), 1);

    // Relaunched within the minute: throttled, the kept values serve.
    quit();
    // 30 seconds after the first fetch it is 10:00:30, still before the 10:01:00 the log names.
    // The pointer from the first launch went with its objects, hence the new assignment below.
    vp::wallClock().advance(30);
    remote = launch("/config");
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch throttled until 2026-03-15T10:01:00"));
    EXPECT_EQ(remote->GetSecretModeBound(), 2);

    quit();
    // The clock is now at 11:00:30, well past the throttle, so this launch does reach the server
    // and gets its status 500.
    vp::wallClock().advance(3600);
    remote = launch("/down");
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch encountered an error."));
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch failed for unknown reason"));
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch failed: HTTP 500; the values in force stay"));
    EXPECT_EQ(remote->GetSecretModeBound(), 2);
}

TEST_F(RemoteValuesHttpTest, FirstLaunchWithoutNetworkUsesTheDefaults) {
    // The server is running and would answer 2 and 1, so reading 5 and 3 below proves that nothing
    // was fetched.
    vp::sdk::setNetworkReachable(false);
    auto* remote = launch("/config");
    EXPECT_TRUE(vp::log::contains("the network is unreachable"));
    EXPECT_EQ(remote->GetSecretModeBound(), 5);
    EXPECT_EQ(remote->GetArcadeModeBound(), 3);
    EXPECT_EQ(remote->GetReviewLevelNumber(), 1);
}

}  // namespace
