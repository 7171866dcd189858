/*
 * Runs each pack request as a state machine that moves on by at most one phase a frame. request()
 * queues it, and advance(), called in the Services phase, steps the whole queue and drops what is
 * done. Start picks the source: a kept copy, then HTTP, then the local folder. Copying or
 * Downloading fills a .part file, which takes its final name only after ContentPack accepts it;
 * when that file cannot be opened, a local pack is gathered in memory instead. Available and
 * Loading then last a frame each before the caller sees the pack.
 */
#include "platform/sdk/asset_delivery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/os/http_download.h"
#include "platform/sdk/services.h"

#ifndef VORTHANE_PACK_DIR
// Used only when the build defines no folder of its own; being relative, it is looked up from the
// working directory.
#define VORTHANE_PACK_DIR "packs"
#endif

namespace vp::sdk {

namespace fs = std::filesystem;

namespace {
// Where packs are fetched from over HTTP: an address ending in '/' gets NAME.pack appended.
Setting<std::string> kPackUrl{"services.packUrl", ""};

// The error codes' names, as the game's messages show them.
constexpr const char* kNetworkError = "NetworkError";
// Covers a malformed name, a missing local source and an HTTP 404; other HTTP failures count as
// network errors.
constexpr const char* kPackNotFound = "PackNotFound";
// Given when ContentPack refuses the bytes, whether just fetched, gathered in memory or reopened
// from the data folder.
constexpr const char* kPackDamaged = "PackDamaged";
// Stands in when setAnswer() is told to fail requests without naming an error.
constexpr const char* kDownloadFailed = "DownloadFailed";
// The part file could not be written or moved to its final name.
constexpr const char* kStorageError = "StorageError";

// The local backend hands a pack over in this many steps, one a frame: a short download.
constexpr int kLocalSteps = 8;

// Where delivered packs are kept; without a data folder (tests, tools) a folder of this process's
// own, so that runs side by side never share a partial file.
fs::path packFolder() {
    const std::string& data = dataDir();
    if (!data.empty()) return fs::path(data) / "packs";
    return fs::temp_directory_path() / ("vorthane-packs-" + std::to_string(::getpid()));
}
}  // namespace

// The state of a request in flight, dropped once the pack is loaded. The phases are finer than
// PackStatus: Copying and Downloading both show as Retrieving. The header only declares this type,
// which works because a shared_ptr remembers how to delete what it was made with.
struct PackRequest::Work {
    enum class Phase { Start, Copying, Downloading, Available, Loading } phase = Phase::Start;
    fs::path cached;  // the delivered pack in the data folder
    fs::path part;    // what is being fetched
    std::unique_ptr<os::HttpDownload> http;
    std::ifstream source;
    std::ofstream out;
    uint64_t copied = 0;
    uint64_t total = 0;
    // A data folder that cannot be written: the local pack is handed over from memory, not kept.
    bool inMemory = false;
    std::string memory;
    // Set when the pack was already checked as an object (a kept copy or one from memory). It
    // stays null after a fetch to disk, and Loading then opens the cached file.
    std::shared_ptr<ContentPack> ready;
};

AssetDelivery::AssetDelivery() = default;
AssetDelivery::~AssetDelivery() = default;

AssetDelivery& assetDelivery() {
    // Never freed: a download's worker must not outlive the objects it writes into at exit.
    static auto* service = new AssetDelivery;
    return *service;
}

// The first call registers the per-frame step, and installed_ keeps later calls from adding a
// second one, which would advance requests twice a frame. Nothing is fetched here: the name is
// checked and the source chosen in the first step, so even a bad name gets a request back and
// fails through its status.
std::shared_ptr<PackRequest> AssetDelivery::request(const std::string& name) {
    if (!installed_) {
        installed_ = true;
        engine().addSystem(Phase::Services, "sdk.assetDelivery", [this] { advance(); });
    }
    auto r = std::make_shared<PackRequest>();
    r->name_ = name;
    r->work_ = std::make_shared<PackRequest::Work>();
    running_.push_back(r);
    return r;
}

bool AssetDelivery::reachable() const { return networkReachable(); }

void AssetDelivery::setReachable(bool reachable) { setNetworkReachable(reachable); }

// The answer is read only in the Start phase. Requests held by Pending therefore follow a later
// change, while those already fetching carry on.
void AssetDelivery::setAnswer(Answer answer, std::string error) {
    answer_ = answer;
    failWith_ = error.empty() ? kDownloadFailed : std::move(error);
}

// Requests still held by callers keep their last status and no longer advance. installed_ is left
// alone because the engine still has the registered step.
void AssetDelivery::reset() {
    running_.clear();
    setNetworkReachable(true);
    answer_ = Answer::Deliver;
    failWith_.clear();
    localFolder_.clear();
}

void AssetDelivery::advance() {
    // A copy: a request that finishes leaves the list.
    std::vector<std::shared_ptr<PackRequest>> now = running_;
    for (const auto& r : now) step(*r);
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const auto& r) { return r->isDone(); }),
                   running_.end());
}

// One frame's work for one request. It must not be called on a loaded request, whose work_ is
// gone; advance() ensures this by removing finished requests in the same pass.
void AssetDelivery::step(PackRequest& r) {
    using Phase = PackRequest::Work::Phase;
    PackRequest::Work& w = *r.work_;
    // The single way to fail: it records the error and lets go of the download and both streams.
    // The phase is left as it is, since isDone() now takes the request off the list.
    auto fail = [&](const char* code, std::string detail) {
        r.status_ = PackStatus::Failed;
        r.error_ = code;
        r.detail_ = std::move(detail);
        log::error("Content pack " + r.name_ + ": " + r.error_ + (r.detail_.empty() ? "" : " (" + r.detail_ + ")"));
        w.http.reset();
        w.source.close();
        w.out.close();
    };
    // Checks the fetched file and moves it into place; the pack is handed over two frames on.
    auto arrived = [&] {
        std::string why;
        // The opened pack is discarded; this call only decides whether the part may take the final
        // name. A refused part is deleted so that it is not taken up again.
        if (!ContentPack::open(w.part.string(), why)) {
            std::error_code ec;
            fs::remove(w.part, ec);
            fail(kPackDamaged, why);
            return;
        }
        std::error_code ec;
        fs::rename(w.part, w.cached, ec);
        if (ec) {
            fail(kStorageError, "cannot move the pack into place: " + ec.message());
            return;
        }
        r.progress_ = 1;
        r.status_ = PackStatus::Available;
        w.phase = Phase::Available;
    };
    switch (w.phase) {
    case Phase::Start: {
        if (answer_ == Answer::Pending) return;  // stays pending until told otherwise
        if (answer_ == Answer::Fail) {
            fail(failWith_.c_str(), "");
            return;
        }
        // The name becomes part of a file name, so separators and dots are refused: "../x" would
        // otherwise point outside the pack folder.
        if (r.name_.empty() || r.name_.find_first_of("/\\.") != std::string::npos) {
            fail(kPackNotFound, "not a pack name");
            return;
        }
        std::error_code ec;
        fs::create_directories(packFolder(), ec);
        w.cached = packFolder() / (r.name_ + ".pack");
        w.part = packFolder() / (r.name_ + ".pack.part");
        // Looked at before the network, so a kept pack loads offline. A symbolic link is passed
        // over and the pack fetched anew.
        if (fs::is_regular_file(w.cached, ec) && !fs::is_symlink(w.cached, ec)) {
            std::string why;
            // Delivered on an earlier run: the copy checked here is the one handed over.
            if ((w.ready = ContentPack::open(w.cached.string(), why))) {
                r.progress_ = 1;
                r.status_ = PackStatus::Available;
                w.phase = Phase::Available;
                return;
            }
            log::error("Content pack " + r.name_ + ": the delivered copy is refused (" + why + "); fetching it again");
            fs::remove(w.cached, ec);
        }
        if (!networkReachable()) {
            fail(kNetworkError, "the network is unreachable");
            return;
        }
        r.status_ = PackStatus::Retrieving;
        std::string url = kPackUrl.get();
        if (!url.empty()) {
            if (url.back() == '/') url += r.name_ + ".pack";
            w.http = std::make_unique<os::HttpDownload>(url, w.part.string());
            w.phase = Phase::Downloading;
            return;
        }
        const fs::path source = fs::path(localFolder_.empty() ? VORTHANE_PACK_DIR : localFolder_) / (r.name_ + ".pack");
        w.total = fs::is_regular_file(source, ec) ? fs::file_size(source, ec) : 0;
        w.source.open(source, std::ios::binary);
        if (ec || !w.source) {
            fail(kPackNotFound, "no " + source.string());
            return;
        }
        w.out.open(w.part, std::ios::binary | std::ios::trunc);
        // A folder that could not be created also shows up here, as a part file that does not
        // open.
        if (!w.out) {
            log::info("Content pack " + r.name_ + ": " + packFolder().string() +
                      " cannot be written; the pack is used from its source without being kept");
            w.inMemory = true;
            w.memory.reserve(static_cast<size_t>(w.total));
        }
        w.phase = Phase::Copying;
        return;
    }
    case Phase::Copying: {
        if (!networkReachable()) {
            fail(kNetworkError, "the network went away during the download");
            return;
        }
        // Rounded up so the copy takes at most kLocalSteps frames: 1000 bytes give chunks of 125
        // and eight frames, 10 bytes give chunks of 2 and five. An empty source reads nothing and
        // finishes in its first frame.
        const uint64_t chunk = std::max<uint64_t>(1, (w.total + kLocalSteps - 1) / kLocalSteps);
        std::string buffer(static_cast<size_t>(std::min(chunk, w.total - w.copied)), '\0');
        w.source.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (w.inMemory) w.memory.append(buffer.data(), static_cast<size_t>(w.source.gcount()));
        else w.out.write(buffer.data(), w.source.gcount());
        w.copied += static_cast<uint64_t>(w.source.gcount());
        if (!w.inMemory && !w.out) {
            fail(kStorageError, "cannot write " + w.part.string());
            return;
        }
        r.progress_ = w.total ? static_cast<double>(w.copied) / static_cast<double>(w.total) : 1.0;
        // The end of the file also ends the copy, in case the source shrank after it was measured;
        // the pack check then judges what arrived.
        if (w.copied >= w.total || w.source.eof()) {
            w.source.close();
            if (w.inMemory) {
                std::string why;
                w.ready = ContentPack::fromBytes(std::move(w.memory), why);
                if (!w.ready) {
                    fail(kPackDamaged, why);
                    return;
                }
                r.progress_ = 1;
                r.status_ = PackStatus::Available;
                w.phase = Phase::Available;
                return;
            }
            // Closing flushes the last buffered bytes, so a full disk may show only now. It has to
            // come before arrived(), which reads the file back.
            w.out.close();
            if (!w.out) {
                fail(kStorageError, "cannot write " + w.part.string());
                return;
            }
            arrived();
        }
        return;
    }
    case Phase::Downloading: {
        if (!networkReachable()) {
            fail(kNetworkError, "the network went away during the download");  // the part stays for a resume
            return;
        }
        r.progress_ = w.http->progress();
        if (w.http->state() == os::HttpDownload::State::Running) return;
        if (w.http->state() == os::HttpDownload::State::Failed) {
            const long status = w.http->status();
            fail(status == 404 ? kPackNotFound : kNetworkError, w.http->error());
            return;
        }
        w.http.reset();
        arrived();
        return;
    }
    case Phase::Available:
        r.status_ = PackStatus::Loading;
        w.phase = Phase::Loading;
        return;
    case Phase::Loading: {
        std::string why;
        // A pack fetched to disk is opened, and so checked, again from its final place.
        std::shared_ptr<ContentPack> pack = w.ready ? w.ready : ContentPack::open(w.cached.string(), why);
        if (!pack) {
            fail(kPackDamaged, why);
            return;
        }
        r.pack_ = std::move(pack);
        r.status_ = PackStatus::Loaded;
        // Destroys what w refers to, so nothing may use w after this line.
        r.work_.reset();
        return;
    }
    }
}

}  // namespace vp::sdk
