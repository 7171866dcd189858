// The cross-promotion package: its weekly refresh with the month-end rule, the download over HTTP
// with its safe unpack and its retries, the ad buttons' pictures in turn, and the icon rotation.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/zip_archive.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/browser.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "services/cp_plugin.h"
#include "services/cp_plugin_initializer.h"
#include "services/random_icons_handling.h"
#include "services/update_manager.h"

namespace {

namespace fs = std::filesystem;
using vorthane::CPPlugin;
using vorthane::CPPluginInitializer;
using vorthane::UpdateManager;

// Drives the promotion components through the engine's frame loop and checks what they leave in
// the preferences, the log, the data folder and the last opened page. Each test builds its objects
// inactive where fields must be set first, activates them, then steps frames by hand. The download
// test also runs a local HTTP server on its own thread, so simulated time and real time both have
// to pass there. Engine, services, preferences, settings and clock are shared by the whole
// process, which is why the fixture resets them around each test.
constexpr double kFrame = 1.0 / 60;
// Only the eight signature bytes are real PNG data; the rest is plain text. The tests therefore
// rely on pictures being accepted by how they start, not by being decodable.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

// A zip written as it comes, names unchecked.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& files) {
    zip_error_t e;
    zip_error_init(&e);
    // The archive is built in memory. Closing an archive releases its source, so the extra
    // reference taken by zip_source_keep is what lets the bytes be read back afterwards;
    // zip_source_free gives it up at the end.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &e);
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &e);
    for (const auto& [name, bytes] : files)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_ENC_RAW);
    // Entries are written out only here. The buffers were handed over without copying or
    // ownership, so the strings in files must stay alive until this call.
    zip_close(z);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(zip_source_tell(out)), '\0');
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

class CrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::prefs().deleteAll();
        // A static pointer outlives the objects of the test before, so it is cleared by hand.
        CPPluginInitializer::instance = nullptr;
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = fs::path(::testing::TempDir()) / ("cross_promotion_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        vp::sdk::setDataDir(root_.string());
    }
    void TearDown() override {
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        // The weekly test pins the date, and later tests in the same process must not inherit it.
        vp::wallClock().useSystemClock();
        vp::prefs().deleteAll();
        fs::remove_all(root_);
        vp::log::setOutputEnabled(true);
    }
    void serveFrom(const std::string& base) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(root_ / "settings.json") << nlohmann::json{{"services", {{"crossPromoUrl", base}}}}.dump();
        ASSERT_TRUE(vp::settings::load((root_ / "settings.json").string()));
    }
    // The object stays inactive until the retry time is set. Activation alone works out the
    // download address, with no frame needed, so serveFrom must be called before this.
    CPPluginInitializer* makeInitializer(float retry = 0.5f) {
        vp::SceneObject* o = vp::engine().createObject("CPPlugin", nullptr, false);
        o->addComponent<UpdateManager>();
        auto* init = o->addComponent<CPPluginInitializer>();
        init->timeToRecheckInSecondsIfDownloadFails = retry;
        o->setActive(true);
        return init;
    }
    // Gives up silently after the given number of frames, so callers must check the outcome
    // themselves. The default 600 frames are ten simulated seconds; the one millisecond sleep
    // gives the server thread real time to answer.
    void runUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            vp::engine().frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    fs::path root_;
};

TEST_F(CrossPromotionTest, TheWeeklyCheckFiresAfterSevenDaysWithTheMonthEndRule) {
    struct Case {
        const char* today;
        int stored;  // "weeklyUpdate"; -1: no "DailyCounter" yet
        bool fires;
        int storedAfter;
    };
    const Case cases[] = {
        {"2026-03-15T10:00:00Z", 3, true, 15},    // 15 - 3 >= 7
        {"2026-03-09T10:00:00Z", 3, false, 3},    // six days
        {"2026-04-02T10:00:00Z", 31, false, 31},  // April has 30 days: 31 stays, 2 - 31 < 7
        {"2026-05-08T10:00:00Z", 31, true, 8},    // May has 31: 31 starts over at 0, 8 - 0 >= 7
        {"2026-02-08T10:00:00Z", 28, true, 8},    // February's end
        {"2026-06-12T10:00:00Z", -1, false, 12},  // the first run only remembers today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        // Emptied for each case, because the absence of "DailyCounter" is what marks a first run.
        vp::prefs().deleteAll();
        ASSERT_TRUE(vp::wallClock().setFromIso(c.today));
        if (c.stored >= 0) {
            vp::prefs().setInt("DailyCounter", 6);
            vp::prefs().setInt("weeklyUpdate", c.stored);
        }
        auto* updates = vp::engine().createObject("Updates")->addComponent<UpdateManager>();
        int fired = 0;
        updates->redownload.addListener([&] { ++fired; });
        updates->CheckForDayUpdate();
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(vp::prefs().getInt("weeklyUpdate"), c.storedAfter);
        // A check that does not fire must leave the counter alone, so 6 stays 6.
        EXPECT_EQ(vp::prefs().getInt("DailyCounter"), c.fires ? 0 : (c.stored >= 0 ? 6 : 0));  // (6 + 1) % 7
    }
}

TEST_F(CrossPromotionTest, APackageIsDownloadedUnpackedSafelyAndRetriedWhileRefused) {
    // Joined to an unpacking folder directly under root_, this name would land in root_ itself,
    // which is where the test looks for it.
    std::string served = zipOf({{"../escape.png", kPng}});  // hostile first
    int requests = 0;
    httplib::Server server;
    // The handler captures served by reference, so assigning a new archive changes the answer to
    // the next retry.
    server.Get(R"(/cp/(.+)\.zip)", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(served, "application/zip");
    });
    // Binding comes before listening so that the chosen port is known when the settings are
    // written.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    serveFrom("http://127.0.0.1:" + std::to_string(port) + "/cp/");

    CPPluginInitializer* init = makeInitializer(0.5f);
    EXPECT_EQ(init->fileToDownLoadPath, "http://127.0.0.1:" + std::to_string(port) + "/cp/com.vorthane.prison.zip");
    runUntil([&] { return requests >= 1 && vp::log::contains("trying again"); });
    EXPECT_FALSE(init->downloadedSuccessfully);
    EXPECT_FALSE(fs::exists(root_ / "escape.png"));
    EXPECT_TRUE(vp::log::contains("would leave the archive's folder"));

    // One good picture does not save the package: a single unsuitable entry refuses the whole of
    // it. Nothing here asks for the new download; the half-second retry fetches it.
    served = zipOf({{"com.other.game.png", kPng}, {"notes.txt", "not a picture"}});  // not pictures only
    runUntil([&] { return requests >= 2 && vp::log::contains("is not a PNG or JPEG"); });
    EXPECT_FALSE(init->packageExists());

    served = zipOf({{"com.other.game.png", kPng}, {"com.third.game.jpg", "\xff\xd8\xff rest"}});
    runUntil([&] { return init->downloadedSuccessfully; });
    ASSERT_TRUE(init->downloadedSuccessfully);
    EXPECT_TRUE(init->packageExists());
    EXPECT_TRUE(fs::exists(root_ / "CP Plugin" / "com.other.game.png"));
    // The temporary unpacking folder must be gone once the package is in place.
    EXPECT_FALSE(fs::exists(root_ / "CP Plugin.unpacking"));

    // A refresh that is refused leaves the package that was there.
    served = "not a zip";
    init->DeleteAndRedownload();
    runUntil([&] { return vp::log::contains("not a readable zip"); });
    EXPECT_TRUE(vp::log::contains("not a readable zip"));
    EXPECT_TRUE(init->packageExists());
    EXPECT_TRUE(fs::exists(root_ / "CP Plugin" / "com.third.game.jpg"));
    // listen_after_bind returns only once the server is stopped, so stopping must come before the
    // join.
    server.stop();
    serving.join();
}

TEST_F(CrossPromotionTest, AdButtonsTakeThePicturesInTurnAndOpenTheirStorePages) {
    fs::create_directories(root_ / "CP Plugin");
    for (const char* name : {"com.a.png", "com.b.jpg", "com.c.png"}) std::ofstream(root_ / "CP Plugin" / name) << kPng;
    // Neither this archive nor the text file may take a turn, which leaves three pictures.
    std::ofstream(root_ / "CP Plugin" / "com.vorthane.prison.zip") << "package";
    std::ofstream(root_ / "CP Plugin" / "readme.txt") << "not shown";
    CPPluginInitializer* init = makeInitializer();
    init->loadInSequence = true;
    vp::prefs().setInt("adImageLoadSequence", 0);

    vp::SceneObject* holder = vp::engine().createObject("AdHolder", nullptr, false);
    vp::SceneObject* button = vp::engine().createObject("AdButton", holder);
    auto* picture = vp::engine().createObject("Picture", button)->addComponent<vp::RawImage>();
    auto* ad = holder->addComponent<CPPlugin>();
    ad->adImage = picture;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        holder->setActive(true);
        EXPECT_FALSE(button->activeSelf()) << "shown half a second later";
        // 40 frames are about 0.67 seconds, enough to pass the half-second delay.
        for (int f = 0; f < 40; ++f) vp::engine().frame(kFrame);
        EXPECT_TRUE(button->activeSelf());
        shown.push_back(fs::path(picture->texture).filename().string());
        holder->setActive(false);
        EXPECT_FALSE(button->activeSelf());
    }
    // The stored position moves on before a picture is picked: from 0 it goes 1, 2, 0, 1 over the
    // names in alphabetical order, so com.b comes first and com.a only after the wrap.
    EXPECT_EQ(shown, (std::vector<std::string>{"com.b.jpg", "com.c.png", "com.a.png", "com.b.jpg"}));
    // The last picture shown was com.b.jpg, and its name without the extension becomes the store
    // id.
    ad->OpenURL();
    EXPECT_EQ(vp::sdk::browser().lastOpened(), "https://play.google.com/store/apps/details?id=com.b");
}

TEST_F(CrossPromotionTest, IconsRotateWithoutRepeatsAndOpenTheirLinks) {
    // Three buttons are tried with more icons than buttons and then with fewer.
    for (int icons : {5, 2}) {
        SCOPED_TRACE(icons);
        vp::SceneObject* row = vp::engine().createObject("Row");
        for (int b = 0; b < 3; ++b) {
            vp::SceneObject* button = vp::engine().createObject("Button", row);
            button->addComponent<vp::Button>();
            button->addComponent<vp::RawImage>();
        }
        vp::SceneObject* o = vp::engine().createObject("Icons", nullptr, false);
        auto* handling = o->addComponent<vorthane::RandomIconsHandling>();
        handling->button_parent = row;
        for (int i = 0; i < icons; ++i)
            handling->icon_info.push_back({"icon" + std::to_string(i) + ".png", "https://example.com/" + std::to_string(i)});
        o->setActive(true);
        // Activation has already renamed the buttons to their index; no frame has run yet.
        EXPECT_EQ(row->transform().children()[1]->object()->name, "1");
        for (int round = 0; round < 20; ++round) {
            handling->UpdateIcons();
            std::vector<int> shown(handling->link_index.begin(), handling->link_index.end());
            for (int b = 0; b < 3; ++b) {
                if (b >= icons) {
                    EXPECT_EQ(shown[b], -1);
                    continue;
                }
                EXPECT_GE(shown[b], 0);
                // Icons must differ within one round; the same icon may return in the next.
                for (int earlier = 0; earlier < b; ++earlier) EXPECT_NE(shown[b], shown[earlier]);
            }
        }
        row->transform().children()[0]->object()->getComponent<vp::Button>()->onClick.invoke();
        // The choice is random, so the expected link is looked up through the icon the first
        // button holds now.
        EXPECT_EQ(vp::sdk::browser().lastOpened(), "https://example.com/" + std::to_string(handling->link_index[0]));
        // The handler goes before the row it points to, and both go at once so the next pass
        // starts with its own.
        vp::engine().destroyImmediate(o);
        vp::engine().destroyImmediate(row);
    }
}

}  // namespace
