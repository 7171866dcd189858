/*
 * The paths are built from bundleID, then onEnable either runs the update check or starts a
 * download. The download goes to a side file, passes through unpack, and on failure schedules
 * itself again after a wait. Every attempt runs under the routine name "download", so a new one
 * replaces whichever is pending. Ad buttons reach the folder path and the success flag through
 * instance.
 */
#include "services/cp_plugin_initializer.h"

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/singleton.h"
#include "platform/os/unpack.h"
#include "platform/os/zip_archive.h"
#include "platform/reflect/registry.h"
#include "platform/sdk/services.h"
#include "services/store_links.h"

namespace vorthane {

namespace fs = std::filesystem;

namespace {
// The cross-promotion server's base address; empty: no package is fetched.
vp::Setting<std::string> kCrossPromoUrl{"services.crossPromoUrl", ""};
// A package is at most this big, downloaded or unpacked.
constexpr uint64_t kMaxPackageBytes = 64ull << 20;
}  // namespace

// An empty identifier returns before the singleton claim, so such an object is never registered
// here, and onEnable stops early for it as well.
void CPPluginInitializer::awake() {
    bundleID = applicationBundleId();
    if (bundleID.empty()) {
        vp::log::error("Please provice bundle id");
        return;
    }
    updateManager = object()->getComponent<UpdateManager>();
    if (!vp::claimSingleton(instance, this, true)) return;
    setUpPaths();
}

// Needs bundleID to be set first. For "com.example.game" the package file is "CP
// Plugin/com.example.game.zip" under the data folder.
void CPPluginInitializer::setUpPaths() {
    const std::string& data = vp::sdk::dataDir();
    // The closing slash lets the file path below be made by plain concatenation. It also makes
    // parent_path() return the folder itself without the slash, which the other methods rely on.
    downloadDirectoryPath = (fs::path(data.empty() ? "." : data) / "CP Plugin").string() + "/";
    const std::string& base = kCrossPromoUrl.get();
    // Nothing is inserted between the two parts, so the configured base must bring its own
    // separator. An empty base gives an empty path, which download takes as switched off.
    fileToDownLoadPath = base.empty() ? "" : base + bundleID + ".zip";
    downloadedFilePath = downloadDirectoryPath + bundleID + ".zip";
    std::error_code ec;
    // The link test needs the path without its closing slash, since with it the link would be
    // followed. A linked folder is left alone.
    if (!fs::is_symlink(fs::path(downloadDirectoryPath).parent_path(), ec))
        fs::create_directories(downloadDirectoryPath, ec);
}

void CPPluginInitializer::onEnable() {
    setUpPaths();
    if (bundleID.empty()) return;
    if (packageExists()) {
        if (UpdateManager* updates = updateManager.get()) updates->CheckForDayUpdate();
    } else {
        startDownload(0);
    }
}

bool CPPluginInitializer::packageExists() const {
    std::error_code ec;
    // symlink_status does not follow links, so a link in the package's place counts as no package.
    return !downloadedFilePath.empty() && fs::is_regular_file(fs::symlink_status(downloadedFilePath, ec));
}

void CPPluginInitializer::DeleteAndRedownload() {
    // The old package goes when the new one is unpacked: the fresh folder takes the old one's place
    // (unpackInto), so a refresh that fails keeps the pictures the buttons already show.
    startDownload(0);
}

// Stopping first keeps a waiting retry from running beside the new attempt.
void CPPluginInitializer::startDownload(double delay) {
    stopRoutine("download");
    startRoutine(download(delay), "download");
}

vp::Routine CPPluginInitializer::download(double delay) {
    if (delay > 0) co_await vp::waitSeconds(delay);
    // Ends without a retry, because waiting would not fill in a missing setting.
    if (fileToDownLoadPath.empty()) {
        vp::log::info("Cross-promotion: no services.crossPromoUrl in the settings; no package is fetched");
        co_return;
    }
    // This is "CP Plugin.download", beside the folder and not in it, so replacing the folder does
    // not touch the archive being read.
    const std::string part = fs::path(downloadDirectoryPath).parent_path().string() + ".download";
    std::string failure;
    if (!vp::sdk::networkReachable()) {
        failure = "the network is unreachable";
    } else {
        std::error_code ec;
        fs::remove(part, ec);  // the package is small: every try starts afresh
        vp::os::DownloadLimits limits;
        // 64 << 20 is 67,108,864 bytes. unpack applies the same cap to the unpacked total.
        limits.maxBytes = kMaxPackageBytes;
        auto fetch = std::make_shared<vp::os::HttpDownload>(fileToDownLoadPath, part, limits);
        // Polled a frame at a time: a lambda holding the download inside the awaited expression
        // is a temporary this compiler's coroutines destroy twice.
        while (fetch->state() == vp::os::HttpDownload::State::Running) co_await vp::nextFrame();
        // The archive is opened only once the transfer has left Running. unpack logs its own
        // detailed reason, so a general one is enough here.
        if (fetch->state() == vp::os::HttpDownload::State::Failed) failure = fetch->error();
        else if (!unpack(part)) failure = "the package was refused";
        // Removed after success and failure alike, so no partial archive stays behind.
        fs::remove(part, ec);
    }
    // An unreachable network, a failed transfer and a refused package all meet here and wait the
    // same time, 60 s by default. The message drops fractions: 7.5 is logged as 7 but waited in
    // full.
    if (!failure.empty()) {
        vp::log::error("Cross-promotion download failed: " + failure + "; trying again in " +
                       std::to_string(static_cast<int>(timeToRecheckInSecondsIfDownloadFails)) + " s");
        startDownload(timeToRecheckInSecondsIfDownloadFails);
        co_return;
    }
    downloadedSuccessfully = true;
}

// Returns false with the reason logged. The whole archive is read into memory, which the download
// cap keeps bounded.
bool CPPluginInitializer::unpack(const std::string& archiveFile) {
    std::string error;
    vp::os::ZipLimits limits;
    limits.maxTotalBytes = kMaxPackageBytes;
    std::unique_ptr<vp::os::ZipArchive> zip = vp::os::ZipArchive::open(archiveFile, error, limits);
    std::string bytes;
    if (zip) {
        std::ifstream in(archiveFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    vp::os::UnpackRules rules;
    rules.imagesOnly = true;
    const std::string folder = fs::path(downloadDirectoryPath).parent_path().string();
    // If opening failed, unpackInto is skipped and error still holds the opening's reason. The
    // archive's bytes are passed along under the file name packageExists looks for.
    if (!zip || !vp::os::unpackInto(*zip, folder, rules, error, bundleID + ".zip", bytes)) {
        vp::log::error("Cross-promotion package refused: " + error);
        return false;
    }
    return true;
}

VP_REGISTER(CPPluginInitializer) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(instance)
        .VP_FIELD(bundleID)
        .VP_FIELD(downloadDirectoryPath)
        .VP_FIELD(fileToDownLoadPath)
        .VP_FIELD(downloadedFilePath)
        .VP_FIELD(loadInSequence)
        .VP_FIELD(timeToRecheckInSecondsIfDownloadFails)
        .VP_FIELD(downloadedSuccessfully)
        .VP_FIELD(updateManager)
        .VP_METHOD(DeleteAndRedownload);
}

}  // namespace vorthane
