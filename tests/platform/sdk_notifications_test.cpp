// Local notifications: due ones delivered while the game runs and, kept in the data folder, at
// the next start; a new one on a channel replaces the one waiting there; a damaged file is
// refused entry by entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/services.h"

namespace {

namespace fs = std::filesystem;
using vp::sdk::LocalNotification;

// Runs the service against a wall clock that the tests move by hand. The backend appends each
// delivered title to `shown_`, which survives relaunch, so a second delivery would show up as a
// repeated title.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
        dir_ = fs::path(::testing::TempDir()) / ("notifications_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        vp::sdk::setDataDir(dir_.string());
        useBackend();
    }
    void TearDown() override {
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::wallClock().useSystemClock();
        fs::remove_all(dir_);
        vp::log::setOutputEnabled(true);
    }
    void useBackend() {
        service().setBackend([this](const LocalNotification& n) {
            shown_.push_back(n.title);
            return true;
        });
    }
    // A later launch: the service forgets the run, the data folder stays.
    void relaunch() {
        service().reset();
        useBackend();
        // The backend must be in place before the start, because start itself delivers what fell
        // due in the meantime, without waiting for a frame.
        service().start();
    }
    static vp::sdk::LocalNotifications& service() { return vp::sdk::notifications(); }
    // Moves the wall clock in one jump, then runs a single frame in which due notifications are
    // delivered.
    static void minutes(double m) {
        vp::wallClock().advance(m * 60);
        vp::engine().frame(1.0 / 60);
    }

    fs::path dir_;
    std::vector<std::string> shown_;
};

// The clock reaches minute 29, then 31, passing only the one due at 30. Three more hours lead to
// minute 211, past the one due at 120, which the next start delivers.
TEST_F(NotificationsTest, DueOnesArriveWhileRunningAndAtTheNextStart) {
    service().start();
    service().schedule("HURRY UP!", "ready", 120, "6666");
    service().schedule("Other", "x", 30, "1");
    minutes(29);
    EXPECT_TRUE(shown_.empty());
    minutes(2);
    EXPECT_EQ(shown_, std::vector<std::string>{"Other"});
    // Closed before it was due; it arrives at the start after.
    relaunch();
    EXPECT_TRUE(shown_.size() == 1);
    ASSERT_EQ(service().waiting().size(), 1u);
    EXPECT_EQ(service().waiting()[0].title, "HURRY UP!");
    vp::wallClock().advance(3 * 3600);
    relaunch();
    EXPECT_EQ(shown_, (std::vector<std::string>{"Other", "HURRY UP!"}));
    EXPECT_TRUE(service().waiting().empty());
    relaunch();
    EXPECT_EQ(shown_.size(), 2u) << "delivered once";
}

TEST_F(NotificationsTest, ANewOneOnAChannelReplacesTheOneWaitingAndTheRunListKeepsBoth) {
    service().start();
    service().schedule("HURRY UP!", "ready", 120, "6666");
    service().schedule("SURPRISE AWAITS!", "pause", 600, "6666");
    ASSERT_EQ(service().waiting().size(), 1u);
    EXPECT_EQ(service().waiting()[0].title, "SURPRISE AWAITS!");
    EXPECT_EQ(service().scheduled().size(), 2u);
    // The replaced notification would have been due at minute 120, so silence at 121 shows it was
    // really dropped.
    minutes(121);
    EXPECT_TRUE(shown_.empty());
    // Nonsense minutes count as now.
    service().schedule("Now", "", -5, "2");
    // Three seconds are enough for one scheduled at -5 minutes. The further minute shows that it
    // is not delivered twice.
    minutes(0.05);
    minutes(1);
    EXPECT_EQ(shown_, std::vector<std::string>{"Now"});
}

TEST_F(NotificationsTest, ADamagedFileIsRefusedEntryByEntry) {
    std::ofstream(dir_ / vp::sdk::LocalNotifications::kFileName)
        << R"([{"title": "Good", "body": "b", "channel": "6666", "minutes": 1, "due": 0}, {"title": 3}, "x"])";
    // The first entry's due time of 0 lies far before the test clock, so it is delivered at the
    // start, although the two entries after it are refused.
    service().start();
    EXPECT_EQ(shown_, std::vector<std::string>{"Good"});
    // Output is switched off in SetUp, but lines are still recorded and can be searched.
    EXPECT_TRUE(vp::log::contains("is refused"));
    std::ofstream(dir_ / vp::sdk::LocalNotifications::kFileName) << "{oops";
    relaunch();
    EXPECT_TRUE(vp::log::contains("is not a list"));
}

}  // namespace
