// Analytics to a collector: batches by POST in order, kept in the outbox while offline or
// refused, and what a killed run left (a cut-off last line included) sent at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <nlohmann/json.hpp>

#include "local_http_server.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/services.h"

namespace {

namespace fs = std::filesystem;
using vp::sdk::AnalyticsSink;

// Plays the collector with a local HTTP server whose handlers run outside the test's thread.
// refuse_, batches_ and received_ are shared between the two and are touched under mutex_; the
// test's thread runs the frames and drives the sink.
class AnalyticsUploadTest : public ::testing::Test {
protected:
    // The order matters: the services are reset before they get a fresh data folder, the handlers
    // are in place before the server starts, and the settings come last because they need the
    // server's address.
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::log::clearRecord();
        root_ = fs::path(::testing::TempDir()) / ("analytics_upload_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        vp::sdk::setDataDir((root_ / "data").string());
        server_.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            // A refused batch is not recorded, so received_ holds only events that the collector
            // accepted.
            if (refuse_) {
                res.status = 503;
                return;
            }
            // With exceptions off, a malformed body gives a discarded value instead of throwing in
            // the handler; it counts as a batch of 0.
            nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
            batches_.push_back(body.is_object() ? body["events"].size() : 0);
            for (const auto& e : body["events"]) received_.push_back(e["event"].get<std::string>());
        });
        server_.server().Post("/stall", [this](const httplib::Request&, httplib::Response&) { server_.stall(10); });
        base_ = server_.start();
        std::ofstream(root_ / "settings.json")
            << nlohmann::json{{"services", {{"analyticsUrl", base_ + "/collect"}, {"analyticsTimeout", 2}}}}.dump();
        ASSERT_TRUE(vp::settings::load((root_ / "settings.json").string()));
    }
    // The services are reset before the folder that holds their outbox is deleted.
    void TearDown() override {
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        fs::remove_all(root_);
        vp::log::setOutputEnabled(true);
    }
    // Waits (running frames) until the collector has `n` events or `seconds` pass.
    bool waitFor(size_t n, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Frames keep running while the test waits, as they would in a game.
            vp::engine().frame(1.0 / 60);
            {
                // The lock ends with this block, before the sleep, so the handler can record
                // events in the meantime.
                std::lock_guard<std::mutex> lock(mutex_);
                if (received_.size() >= n) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Running out of time is also the expected result where nothing may arrive; those tests
        // pass a short limit such as 0.3 seconds.
        return false;
    }
    // Hands out a copy made under the lock, so callers can compare it while the server goes on
    // receiving.
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    fs::path outbox() const { return root_ / "data" / AnalyticsSink::kOutboxName; }
    AnalyticsSink& sink() { return vp::sdk::analytics(); }

    testing_support::LocalHttpServer server_;
    std::mutex mutex_;
    bool refuse_ = false;
    std::vector<size_t> batches_;
    std::vector<std::string> received_;
    fs::path root_;
    std::string base_;
};

TEST_F(AnalyticsUploadTest, EventsGoInOrderedBatchesAndLeaveTheOutboxOnceAccepted) {
    sink().setCollectionEnabled(true);
    for (int i = 0; i < 450; ++i) sink().logEvent("StartLevel" + std::to_string(i));
    // The handler records a batch before its answer goes back, so all 450 events can be here while
    // the sink still counts some as not uploaded.
    ASSERT_TRUE(waitFor(450));
    const auto got = received();
    ASSERT_EQ(got.size(), 450u);
    // Compared one by one, so a batch sent out of turn or twice shows at its first wrong event.
    for (int i = 0; i < 450; ++i) ASSERT_EQ(got[i], "StartLevel" + std::to_string(i));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t b : batches_) EXPECT_LE(b, AnalyticsSink::kBatch);
        EXPECT_GE(batches_.size(), 3u);
    }
    // The collector has them; the outbox lets them go once the answer is in.
    for (int i = 0; i < 400 && sink().uploaded() < 450; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sink().uploaded(), 450u);
    // The outbox may be gone or just empty. Existence is asked first because file_size throws for
    // a missing file.
    EXPECT_FALSE(fs::exists(outbox()) && fs::file_size(outbox()) > 0);
}

// Goes through three states in turn, offline, refused and accepted, and adds an event in each of
// the first two.
TEST_F(AnalyticsUploadTest, OfflineOrRefusedEventsStayQueuedUntilAccepted) {
    sink().setCollectionEnabled(true);
    vp::sdk::setNetworkReachable(false);
    sink().logEvent("FailLevel1");
    sink().logEvent("FailLevel2");
    sink().flush();
    EXPECT_FALSE(waitFor(1, 0.3));
    EXPECT_TRUE(fs::exists(outbox()));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refuse_ = true;
    }
    vp::sdk::setNetworkReachable(true);
    sink().logEvent("FailLevel3");
    EXPECT_FALSE(waitFor(1, 0.5));
    EXPECT_TRUE(vp::log::contains("analytics upload refused (HTTP 503); the events stay queued"));
    EXPECT_FALSE(vp::log::contains(base_)) << "the collector's address stays out of the log";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refuse_ = false;
    }
    ASSERT_TRUE(waitFor(3, 6));  // the retry comes a couple of seconds later
    // The whole list is compared: the events arrive in the order they were logged and only once,
    // although the collector turned them away before.
    EXPECT_EQ(received(), (std::vector<std::string>{"FailLevel1", "FailLevel2", "FailLevel3"}));
}

TEST_F(AnalyticsUploadTest, WhatAKilledRunLeftIsSentAtTheNextStartWithoutItsCutOffLine) {
    {
        // Written before collection is switched on, as a start after a kill would find it; the
        // block closes the file before the sink reads it.
        std::ofstream left(outbox());
        left << R"({"event":"StartLevel0","time":"2026-03-15T10:00:00Z","frame":1})" << '\n'
             << R"({"event":"CompleteLevel0","time":"2026-03-15T10:01:00Z","frame":9})" << '\n'
             << R"({"event":"StartLe)";  // the kill came in the middle of this line
    }
    sink().setCollectionEnabled(true);
    ASSERT_TRUE(waitFor(2));
    sink().logEvent("StartLevel1");
    ASSERT_TRUE(waitFor(3));
    // The broken line is neither sent nor run together with the event logged after it.
    EXPECT_EQ(received(), (std::vector<std::string>{"StartLevel0", "CompleteLevel0", "StartLevel1"}));
}

TEST_F(AnalyticsUploadTest, AStalledCollectorHoldsUpNeitherFramesNorTheFiles) {
    // Replaces the fixture's settings with the stalling address and a timeout of 5 seconds, far
    // above the 1 second allowed for the frames below.
    std::ofstream(root_ / "settings.json")
        << nlohmann::json{{"services", {{"analyticsUrl", base_ + "/stall"}, {"analyticsTimeout", 5}}}}.dump();
    ASSERT_TRUE(vp::settings::load((root_ / "settings.json").string()));
    sink().setCollectionEnabled(true);
    sink().logEvent("StartLevel0");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the upload is out and waiting
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 120; ++i) {
        sink().logEvent("Frame" + std::to_string(i));
        vp::engine().frame(1.0 / 60);
    }
    // If logging or a frame waited for the upload, even once, the 120 frames would run past this
    // bound.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // The first event plus the 120 from the loop.
    EXPECT_EQ(sink().events().size(), 121u);
    EXPECT_EQ(sink().uploaded(), 0u);
    // The files are written meanwhile: a kill now loses nothing.
    sink().flush();
    std::ifstream outboxFile(outbox());
    std::stringstream lines;
    lines << outboxFile.rdbuf();
    // The last event logged is looked for, since it is the one that a late or partial write would
    // miss.
    EXPECT_NE(lines.str().find("\"Frame119\""), std::string::npos);
}

}  // namespace
