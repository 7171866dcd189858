// Content packs: the archive rules (nothing leaves the folder, no links, bounded sizes), the
// manifest check, and delivery from a folder and over HTTP into the data folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/sha256.h"
#include "platform/os/zip_archive.h"
#include "platform/sdk/asset_delivery.h"
#include "platform/sdk/content_pack.h"
#include "platform/sdk/services.h"

namespace {

namespace fs = std::filesystem;
using vp::sdk::AssetDelivery;
using vp::sdk::ContentPack;
using vp::sdk::PackStatus;

// One archive entry, as rawZip stores it and manifestFor describes it. The two take separate
// lists, so a test can make archive and manifest disagree by passing different entries to each.
struct RawEntry {
    std::string name;
    std::string bytes;
    // When set, rawZip marks the entry as a symbolic link, and `bytes` then holds the link's
    // target path instead of file contents.
    bool link = false;
};

// An archive written with libzip as it comes, names unchecked: what a hostile server could send.
std::string rawZip(const std::vector<RawEntry>& entries) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &e);
    // The archive handle takes over the source and releases it in zip_close. The extra reference
    // taken here keeps the buffer alive, so the finished bytes can still be read afterwards.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &e);
    for (const RawEntry& r : entries) {
        // The last argument 0 leaves the data with the caller: libzip keeps the pointer and reads
        // it in zip_close. The loop therefore takes each entry by reference; a copy local to the
        // loop would be gone by then.
        zip_source_t* s = zip_source_buffer(z, r.bytes.data(), r.bytes.size(), 0);
        zip_int64_t i = zip_file_add(z, r.name.c_str(), s, ZIP_FL_ENC_RAW);
        // Unix mode bits sit in the upper 16 bits of the external attributes, hence the shift.
        // S_IFLNK in them is what makes an entry a link.
        if (r.link) zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // The archive is written into the source at this point, so its size and bytes can be read only
    // after this call.
    zip_close(z);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    // Finding the size left the position at the end; without going back to the start the read
    // below would return nothing.
    zip_source_seek(out, 0, SEEK_SET);
    std::string bytes(static_cast<size_t>(size), '\0');
    zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

// Sizes and checksums are worked out from `files`, whatever the archive really holds. `roots` and
// `format` are written as given, so a test can name a root with no template or another format
// number.
std::string manifestFor(const std::vector<RawEntry>& files, const std::vector<std::string>& roots, int format = 1) {
    // Made an array explicitly: a default json value is null, and an empty file list would then be
    // written as null instead of [].
    nlohmann::json entries = nlohmann::json::array();
    for (const RawEntry& f : files)
        entries.push_back({{"path", f.name}, {"size", f.bytes.size()}, {"sha256", vp::os::sha256Hex(f.bytes)}});
    return nlohmann::json{{"format", format}, {"roots", roots}, {"entries", entries}}.dump();
}

// The path carries the root's name: "Arena" in a manifest's roots goes with templates/Arena.json.
const RawEntry kRoot{"templates/Arena.json", R"({"name": "Arena", "children": [{"name": "Floor"}]})"};

// The smallest pack that opens. The manifest lists the template but not itself, since it could not
// contain its own checksum.
std::string goodPack() { return rawZip({kRoot, {"manifest.json", manifestFor({kRoot}, {"Arena"})}}); }

// manifestFor computes its checksums with sha256Hex too, so fixed digests are needed to pin the
// function itself. In the last case 56 bytes of text, 1 padding byte and 8 length bytes make 65,
// one more than a 64-byte block holds.
TEST(Sha256Test, MatchesKnownDigests) {
    EXPECT_EQ(vp::os::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(vp::os::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padding block.
    EXPECT_EQ(vp::os::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Each case must give a null archive and a message holding the expected fragment, so a refusal for
// the wrong reason fails as well.
TEST(ZipArchiveTest, RefusesArchivesThatBreakTheRules) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::vector<RawEntry> many;
    // Entries f0 to f1000 make 1001, one above the 1000 named in the expected message.
    for (int i = 0; i < 1001; ++i) many.push_back({"f" + std::to_string(i), "x"});
    std::string truncated = goodPack();
    // The closing record of a zip without a comment takes 22 bytes, so cutting 30 removes it and
    // the last 8 bytes of the directory before it.
    truncated.resize(truncated.size() - 30);  // the central directory cut off
    const Case cases[] = {
        {"parent path", rawZip({{"../evil.json", "x"}}), "leave"},
        {"nested parent path", rawZip({{"templates/../../evil", "x"}}), "leave"},
        {"absolute path", rawZip({{"/etc/evil", "x"}}), "leave"},
        {"drive letter", rawZip({{"C:evil", "x"}}), "leave"},
        {"backslash", rawZip({{"templates\\..\\evil", "x"}}), "leave"},
        {"link", rawZip({{"templates/link", "/etc/passwd", true}}), "link"},
        {"too many entries", rawZip(many), "more than 1000"},
        {"truncated", truncated, "not a readable zip"},
        {"not a zip", "hello", "not a readable zip"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_EQ(vp::os::ZipArchive::fromBytes(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // Unpacked size is bounded whatever the archive's own size: 2 MB of zeros under a 1 MB cap.
    std::string error;
    vp::os::ZipLimits small;
    // The cap is 1,048,576 bytes against 2,097,152 zeros. Zeros deflate to a small fraction of
    // that, so the archive itself stays far below the cap and only the unpacked size can exceed
    // it.
    small.maxTotalBytes = 1 << 20;
    EXPECT_EQ(vp::os::ZipArchive::fromBytes(rawZip({{"zeros", std::string(2 << 20, '\0')}}), error, small), nullptr);
    EXPECT_NE(error.find("MB unpacked"), std::string::npos) << error;
}

TEST(ContentPackTest, OpensOnlyWhenEveryEntryMatchesItsManifest) {
    std::string error;
    auto pack = ContentPack::fromBytes(goodPack(), error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_TRUE(pack->holdsRoot("Arena"));
    std::string text;
    ASSERT_TRUE(pack->read("templates/Arena.json", text, error));
    EXPECT_EQ(text, kRoot.bytes);

    RawEntry changed = kRoot;
    // Index 10 is the A of "Arena", which becomes "Xrena". The length stays the same, so the size
    // still agrees with the manifest and the checksum has to catch the change.
    changed.bytes[10] = 'X';
    // Serves both directions of the check: once archived but not listed, once listed but not
    // archived.
    const RawEntry extra{"resources/extra.json", "{}"};
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The manifests are built from kRoot even where the archive differs, which is what creates the
    // mismatch. The "Ring" case expects the name of the root that has no template in the message.
    const Case cases[] = {
        {"no manifest", rawZip({kRoot}), "no manifest"},
        {"changed entry", rawZip({changed, {"manifest.json", manifestFor({kRoot}, {"Arena"})}}), "checksum"},
        {"entry not listed", rawZip({kRoot, extra, {"manifest.json", manifestFor({kRoot}, {"Arena"})}}), "not in the manifest"},
        {"listed entry missing", rawZip({{"manifest.json", manifestFor({kRoot, extra}, {"Arena"})}}), "no entry"},
        {"root without template", rawZip({kRoot, {"manifest.json", manifestFor({kRoot}, {"Arena", "Ring"})}}), "Ring"},
        {"other format", rawZip({kRoot, {"manifest.json", manifestFor({kRoot}, {"Arena"}, 2)}}), "format"},
        {"manifest not JSON", rawZip({kRoot, {"manifest.json", "{"}}), "not a JSON object"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(ContentPack::fromBytes(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Delivery into a data folder of its own, the service driven by engine frames.
class AssetDeliveryTest : public ::testing::Test {
protected:
    // The data folder and the source folder are set after the resets, so no reset can undo them.
    // Both start out empty.
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::sdk::resetAll();
        // The process id keeps test processes running side by side out of each other's folders;
        // the removal below clears what an earlier run with the same id left.
        root_ = fs::path(::testing::TempDir()) / ("asset_delivery_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "source");
        vp::sdk::setDataDir((root_ / "data").string());
        vp::sdk::assetDelivery().setLocalFolder((root_ / "source").string());
    }
    // The services are reset before their folders are deleted, and log output comes back last so
    // that the cleanup stays quiet.
    void TearDown() override {
        vp::sdk::resetAll();
        vp::sdk::setDataDir("");
        vp::settings::resetToDefaults();
        fs::remove_all(root_);
        vp::log::setOutputEnabled(true);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a test makes its request.
    void writeSource(const std::string& bytes) { std::ofstream(root_ / "source" / "assets.pack", std::ios::binary) << bytes; }
    // Requests the pack and runs frames until it is done or `maxFrames` is used up. A request that
    // never finishes is returned as it is, so callers have to check its status.
    std::shared_ptr<vp::sdk::PackRequest> fetch(int maxFrames = 600, double frame = 1.0 / 60) {
        auto r = vp::sdk::assetDelivery().request("assets");
        for (int i = 0; i < maxFrames && !r->isDone(); ++i) {
            vp::engine().frame(frame);
            // Simulated frames take almost no real time, while an HTTP answer does. The pause
            // gives a download at least 0.6 s over the default 600 frames.
            if (!r->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r;
    }
    void useUrl(const std::string& url) {
        const fs::path file = root_ / "settings.json";
        std::ofstream(file) << nlohmann::json{{"services", {{"packUrl", url}}}}.dump();
        // A failed ASSERT here leaves only this helper; the calling test carries on with the
        // settings it had.
        ASSERT_TRUE(vp::settings::load(file.string()));
    }
    fs::path root_;
};

TEST_F(AssetDeliveryTest, AFolderPackArrivesInStepsAndIsKeptForTheNextStart) {
    writeSource(goodPack());
    auto r = vp::sdk::assetDelivery().request("assets");
    std::vector<PackStatus> seen;
    double lastProgress = 0;
    bool progressed = true;
    for (int i = 0; i < 40 && !r->isDone(); ++i) {
        vp::engine().frame(1.0 / 60);
        // Only changes are recorded, sampled after each frame. The list expected below thus also
        // demands that every status is still in place at the end of some frame.
        if (seen.empty() || seen.back() != r->status()) seen.push_back(r->status());
        progressed &= r->progress() >= lastProgress;
        lastProgress = r->progress();
    }
    ASSERT_EQ(r->status(), PackStatus::Loaded) << r->detail();
    EXPECT_EQ(seen, (std::vector<PackStatus>{PackStatus::Retrieving, PackStatus::Available, PackStatus::Loading,
                                             PackStatus::Loaded}));
    EXPECT_TRUE(progressed);
    EXPECT_TRUE(r->pack()->holdsRoot("Arena"));
    EXPECT_TRUE(fs::exists(root_ / "data" / "packs" / "assets.pack"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "packs" / "assets.pack.part"));
    // The next start: no source, no network, the delivered pack is used.
    fs::remove(root_ / "source" / "assets.pack");
    // With the source file gone and the network off, the copy in data/packs is the one place left
    // to load from.
    vp::sdk::assetDelivery().setReachable(false);
    auto again = fetch();
    EXPECT_EQ(again->status(), PackStatus::Loaded) << again->detail();
}

TEST_F(AssetDeliveryTest, ADamagedPackIsRefusedAndNothingIsKept) {
    std::string bad = goodPack();
    // XOR with a non-zero value is certain to change the byte, whereas assigning a fixed one might
    // write what was already there.
    bad[bad.size() / 2] ^= 0x55;
    writeSource(bad);
    auto r = fetch();
    EXPECT_EQ(r->status(), PackStatus::Failed);
    EXPECT_EQ(r->error(), "PackDamaged");
    EXPECT_EQ(r->pack(), nullptr);
    EXPECT_FALSE(fs::exists(root_ / "data" / "packs" / "assets.pack"));
    // The partial file has to go too: a later download resumes from it and would build on the
    // damaged bytes.
    EXPECT_FALSE(fs::exists(root_ / "data" / "packs" / "assets.pack.part"));
}

TEST_F(AssetDeliveryTest, OverHttpGoodPartialFailingAndOffline) {
    const std::string pack = goodPack();
    httplib::Server server;
    int served = 0;
    std::string range;
    // The counter and the recorded header belong to this route alone; requests to the other two
    // leave them untouched.
    server.Get("/packs/assets.pack", [&](const httplib::Request& req, httplib::Response& res) {
        ++served;
        range = req.get_header_value("Range");
        res.set_content(pack, "application/zip");  // ranges are answered by the server itself
    });
    server.Get("/broken/assets.pack", [&](const httplib::Request&, httplib::Response& res) {
        // The half pack goes out as a complete answer with a matching length, so the transfer
        // succeeds and the damage shows only in the pack itself.
        res.set_content(pack.substr(0, pack.size() / 2), "application/zip");
    });
    server.Get("/down/assets.pack", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    // Binding before the thread starts makes the chosen port known in time for the addresses
    // below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    useUrl(base + "/down/");
    auto down = fetch();
    EXPECT_EQ(down->status(), PackStatus::Failed);
    EXPECT_EQ(down->error(), "NetworkError");
    EXPECT_NE(down->detail().find("503"), std::string::npos) << down->detail();

    useUrl(base + "/broken/");
    auto broken = fetch();
    EXPECT_EQ(broken->error(), "PackDamaged") << broken->detail();

    // A cut-off download resumes from its partial file.
    std::ofstream(root_ / "data" / "packs" / "assets.pack.part", std::ios::binary) << pack.substr(0, 100);
    // The partial file above could be written only because the earlier fetches had created
    // data/packs; SetUp makes just the data folder, and a stream creates no directories.
    useUrl(base + "/packs/");
    auto good = fetch();
    EXPECT_EQ(good->status(), PackStatus::Loaded) << good->detail();
    EXPECT_EQ(served, 1);
    // The 100 bytes on disk are offsets 0 to 99, so the download continues at offset 100.
    EXPECT_EQ(range, "bytes=100-");

    // Without this removal the kept pack would answer the request and the offline failure would
    // not be seen.
    fs::remove(root_ / "data" / "packs" / "assets.pack");
    vp::sdk::assetDelivery().setReachable(false);
    auto offline = fetch();
    EXPECT_EQ(offline->error(), "NetworkError");
    EXPECT_EQ(served, 1);

    // Stopping lets listen_after_bind return so that the join can finish. The handlers refer to
    // locals of this test, so the thread must end before they do.
    server.stop();
    serving.join();
}

}  // namespace
