// The service stand-ins: the ad network's screen and reward rules, settings-driven latency and
// fill, the analytics check and the remote-configuration precedence.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/browser.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/services.h"

namespace {

using vp::sdk::AdFormat;

constexpr double kFrame = 1.0 / 60.0;

// Runs whole frames covering the given time. The 1e-9 absorbs rounding in the summed steps: for
// 0.2 s the sum after 12 frames may fall just short, which would otherwise add a thirteenth.
void runSeconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) vp::engine().frame(kFrame);
}

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Used before and after each test, so settings loaded by one do not reach the next. The
    // services are reset last, once the default settings are back.
    static void clear() {
        vp::engine().reset();
        vp::settings::resetToDefaults();
        vp::sdk::resetAll();
    }
    // Loads a settings file with `json` in it.
    static void useSettings(const std::string& json) {
        const auto path = std::filesystem::path(::testing::TempDir()) / ("sdk_settings_" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << json;
        vp::log::setOutputEnabled(false);
        vp::settings::load(path.string());
        vp::log::setOutputEnabled(true);
        // Starts the services afresh under the new settings. This also discards what a test set up
        // on them earlier, so it has to be called before registering defaults or changing fill.
        vp::sdk::resetAll();
    }
    // Loads one ad and runs frames until it answers.
    static std::shared_ptr<vp::sdk::FullScreenAd> loadOne(AdFormat format, double wait = 0.6) {
        // The answer may come after this returns (a load still under way), so it lands in a
        // holder the callback shares rather than in this frame's stack.
        auto got = std::make_shared<std::shared_ptr<vp::sdk::FullScreenAd>>();
        vp::sdk::adNetwork().load(format, "unit", [got](std::shared_ptr<vp::sdk::FullScreenAd> ad, const std::string&) {
            *got = std::move(ad);
        });
        runSeconds(wait);
        // Null covers two cases, a load that was refused and one still under way; the caller tells
        // them apart by the wait it chose.
        return *got;
    }
};

TEST_F(SdkTest, OneFullScreenAdAtATimeEachShownOnceAndOnlyRewardedFormatsPay) {
    auto& network = vp::sdk::adNetwork();
    auto inter = loadOne(AdFormat::Interstitial);
    auto rewarded = loadOne(AdFormat::Rewarded);
    ASSERT_TRUE(inter && rewarded);
    bool interPaid = false, closed = false;
    inter->onRewardEarned = [&] { interPaid = true; };
    // Stores whether the application was already running again when the callback came, so `closed`
    // stays false if the order is wrong, and not only if the callback is missing.
    inter->onClosed = [&] { closed = !vp::engine().applicationPaused(); };
    ASSERT_TRUE(network.show(inter));
    EXPECT_TRUE(vp::engine().applicationPaused());
    EXPECT_FALSE(network.show(rewarded)) << "another ad is on screen";
    runSeconds(1);  // the services keep time while the game is paused
    EXPECT_TRUE(network.finish());
    EXPECT_FALSE(interPaid);
    EXPECT_TRUE(closed) << "the close callback comes after the application resumed";
    EXPECT_FALSE(network.show(inter)) << "an ad shows once";
    // With no ad on screen there is nothing to finish, and the refused second show must not have
    // changed that.
    EXPECT_FALSE(network.finish());
}

TEST_F(SdkTest, LatencyAndFillComeFromTheSettingsUntilTheDriverChangesFill) {
    useSettings(R"({"ads": {"latency": 2, "fill": {"rewarded": false}}})");
    EXPECT_FALSE(loadOne(AdFormat::Interstitial, 1.5)) << "still loading after 1.5 s";
    // Lets the load left under way finish: 1.5 s and 1 s together exceed the latency of 2 s. Its
    // late answer goes into the shared holder.
    runSeconds(1);
    // At 2.1 s the latency has passed, so null here means no fill. The interstitial loaded with
    // the same wait confirms that the time is sufficient.
    EXPECT_FALSE(loadOne(AdFormat::Rewarded, 2.1));
    EXPECT_TRUE(loadOne(AdFormat::Interstitial, 2.1));
    vp::sdk::adNetwork().setFill(AdFormat::Rewarded, true);
    EXPECT_TRUE(loadOne(AdFormat::Rewarded, 2.1));
}

TEST_F(SdkTest, ABannerDestroyedWhileLoadingNeverShows) {
    auto& network = vp::sdk::adNetwork();
    auto banner = network.createBanner(AdFormat::Banner, "unit", 0, 1);
    bool loaded = false;
    banner->onLoaded = [&] { loaded = true; };
    network.loadBanner(banner);
    runSeconds(0.2);
    network.destroyBanner(banner);
    // Brings the total to 1.2 s, twice what loadOne allows by default, so an answer that was still
    // coming would have arrived.
    runSeconds(1);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(network.visibleBanner(AdFormat::Banner));
}

TEST_F(SdkTest, AnalyticsCheckAnswersInTheFrameAndEventsNeedCollection) {
    auto& sink = vp::sdk::analytics();
    bool answered = false, available = false;
    sink.checkDependencies([&](bool ok, const std::string&) { answered = true, available = ok; });
    // The answer must not come from inside the call itself; it is due in the next frame.
    EXPECT_FALSE(answered);
    vp::engine().frame(kFrame);
    EXPECT_TRUE(answered && available);
    EXPECT_FALSE(sink.logEvent("Dropped"));
    sink.setCollectionEnabled(true);
    EXPECT_TRUE(sink.logEvent("Kept"));
    // The event logged before collection was enabled is lost for good, not held back and added
    // later.
    EXPECT_EQ(sink.events(), std::vector<std::string>{"Kept"});

    useSettings(R"({"analytics": {"available": false}})");
    sink.checkDependencies([&](bool ok, const std::string&) { available = ok; });
    vp::engine().frame(kFrame);
    // `available` was still true from the first check, so false proves that the second callback
    // ran.
    EXPECT_FALSE(available);
}

TEST_F(SdkTest, RemoteValueServedBeatsTheSettingsFileWhichBeatsTheDefault) {
    useSettings(R"({"remote": {"Bound": 4.5}})");
    auto& remote = vp::sdk::remoteConfig();
    // The settings file does hold a value for this key, but it counts only once a default is
    // registered.
    EXPECT_EQ(remote.valueText("Bound"), "") << "an unregistered key has no value";
    remote.setDefaults({{"Bound", 5}, {"Other", 3}});
    EXPECT_EQ(remote.valueText("Bound"), "4.5");
    EXPECT_EQ(remote.valueText("Other"), "3");
    remote.serve("Bound", "2.9");
    EXPECT_DOUBLE_EQ(remote.valueNumber("Bound"), 2.9);
    remote.serve("Bound", "many");
    // Text that is not a number reads as 0; it does not fall back to the 4.5 of the settings or
    // the default 5.
    EXPECT_DOUBLE_EQ(remote.valueNumber("Bound"), 0);
}

TEST_F(SdkTest, AnalyticsKeepsTheLatestEventsAndRotatesItsFile) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("sdk_analytics_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string before = vp::sdk::dataDir();
    vp::sdk::setDataDir(dir.string());
    auto& sink = vp::sdk::analytics();
    sink.setCollectionEnabled(true);
    const std::string path = sink.filePath();
    sink.logEvent("First");
    // A line is about 70 bytes: this writes the file past its limit about twice over.
    const int many = static_cast<int>(2 * vp::sdk::AnalyticsSink::kFileLimit / 60);
    // At about 70 bytes a line, 2 * limit / 60 events come to some 2.3 times the limit, enough to
    // fill the file twice.
    for (int i = 0; i < many; ++i) sink.logEvent("Event" + std::to_string(i));
    sink.logEvent("Last");
    sink.flush();
    // The folder is put back before the checks, because a failing ASSERT would leave the test
    // early and skip it.
    vp::sdk::setDataDir(before);

    const auto events = sink.events();
    ASSERT_EQ(events.size(), vp::sdk::AnalyticsSink::kRecentEvents);
    EXPECT_EQ(events.back(), "Last");
    // "Last" takes one place, so the events before it fill the rest. With 10 events and room for
    // 3, the list would be Event8, Event9, Last, and 10 - 3 + 1 gives 8.
    EXPECT_EQ(events.front(), "Event" + std::to_string(many - static_cast<int>(events.size()) + 1));
    EXPECT_TRUE(sink.logged("First")) << "a name seen once stays known after its event is dropped";
    EXPECT_FALSE(sink.logged("Never"));

    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    // The file overflowed twice, so a second old file would exist if rotation kept more than one.
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    // The 200 bytes leave room for a line that carries the file over the limit.
    EXPECT_LE(std::filesystem::file_size(path), vp::sdk::AnalyticsSink::kFileLimit + 200);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), vp::sdk::AnalyticsSink::kFileLimit + 200);
    std::ifstream current(path);
    std::string line, last;
    while (std::getline(current, line)) last = line;
    EXPECT_NE(last.find("\"Last\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(SdkTest, TheBrowserOpensOnlyWebAddressesAndLogsTheOthersEscaped) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Covers schemes in capitals, addresses without a host, and otherwise valid ones spoiled by a
    // newline, a space or a delete character.
    const Case cases[] = {
        {"https://vorthane-prison.example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript://example.com/%0Aalert(1)", false},
        {"https:", false},
        {"https:///path", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/\n[error] forged line", false},
        {"https://example.com/ x", false},
        {"https://example.com/\x7f", false},
    };
    auto& browser = vp::sdk::browser();
    vp::log::setOutputEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        browser.reset();
        // Emptied for each case, so the single line expected below comes from this call, whether
        // the address was opened or refused.
        vp::log::clearRecord();
        EXPECT_EQ(browser.open(c.url), c.opens);
        EXPECT_EQ(browser.openCount(), c.opens ? 1 : 0);
        EXPECT_EQ(browser.lastOpened(), c.opens ? c.url : "");
        ASSERT_EQ(vp::log::lines().size(), 1u);
        // Checks byte by byte that a newline in an address cannot begin a log line of its own. The
        // cast matters where char is signed: bytes from 0x80 up would compare as negative.
        for (char ch : vp::log::lines().back())
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) << "a raw control character was logged";
    }
    vp::log::setOutputEnabled(true);
    // The backslash is doubled too, so an escaped newline cannot be confused with a backslash and
    // an n that were in the text.
    EXPECT_EQ(vp::log::escaped("a\nb\\c\x01\t"), "a\\nb\\\\c\\x01\\t");
}

}  // namespace
