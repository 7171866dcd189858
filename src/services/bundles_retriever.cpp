/*
 * Fetches the additional content pack, reports its progress on screen and builds objects from it.
 * awake starts the retrieval routine for the registered instance, and DownloadReources starts it
 * again on request with a task to run on success. The routine waits for the network, follows the
 * pack request frame by frame, and on success stores the pack in AssetBundle, which GetAsset
 * needs. DownloadStarted and AfterDownloadTask carry the state between the routine and the panel's
 * buttons.
 */
#include "services/bundles_retriever.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"
#include "shell/constant_values.h"  // meets: ConstantValues' run-wide content flag and names
#include "shell/progress_keys.h"    // meets: the store's keys

namespace vorthane {

namespace {
constexpr const char* kNoConnection =
    "HAVING ISSUE IN ESTABLISHING A CONNECTION WITH SERVER. CHECK YOUR WIFI OR DATA CONNECTION & TRY AGAIN. "
    "MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES";
constexpr double kConnectionRetry = 2.0;
}  // namespace

// The returned pointer refers to the text in out, so it is valid only while out lives unchanged. A
// status without a message returns null and leaves out untouched, and the caller then keeps the
// text already on screen.
const char* BundlesRetriever::statusMessage(vp::sdk::PackStatus status, const std::string& error, std::string& out) {
    using S = vp::sdk::PackStatus;
    switch (status) {
    case S::Pending:
        out = "ADDITIONAL TRACKS ARE PENDING TO BE DOWNLOADED. MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES.";
        break;
    case S::Retrieving:
        out = "ADDITIONAL TRACKS ARE BEING RETRIEVED. MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES.";
        break;
    case S::Available:
        out = "ADDITIONAL TRACKS ARE AVAILABLE. PLEASE WAIT WHILE THE RESOURCES LOADING IS INITIATED. MEANWHILE YOU "
              "CAN PLAY OTHER AVAILABLE MODES.";
        break;
    case S::Loading:
        out = "PLEASE WAIT WHILE THE ADDITIONAL TRACKS ARE BEING LOADED. MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES.";
        break;
    case S::Loaded:
        out = "ADDITIONAL TRACKS SUCCESSFULLY LOADED. YOU CAN CONTINUE TO THE CURRENT MODE NOW.";
        break;
    case S::Failed:
        out = "FAILED TO DOWNLOAD ADDITIONAL TRACKS DUE TO " + error + ". RESTART THE GAME AND TRY AGAIN.";
        break;
    case S::WaitingForWifi:
        out = "HAVING ISSUE IN ESTABLISHING A CONNECTION WITH SERVER. CHECK YOUR WIFI OR DATA CONNECTION & TRY AGAIN.";
        break;
    default:
        return nullptr;
    }
    return out.c_str();
}

void BundlesRetriever::awake() {
    if (!vp::claimSingleton(Instance, this, true)) return;
    startRoutine(retrieval(), "retrieval");
}

std::string BundlesRetriever::progressText(double progress) {
    // Written as a negated comparison so that NaN becomes 0 too; a plain test for below zero would
    // let it reach the integer cast, which is undefined for NaN.
    if (!(progress >= 0)) progress = 0;
    // Rounds down, so 0.999 gives "99%" and 100% appears only at full progress; 1.4 is capped to
    // "100%".
    return std::to_string(static_cast<int>(std::floor(std::min(progress, 1.0) * 100))) + "%";
}

void BundlesRetriever::showProgress(double progress) {
    if (!(progress >= 0)) progress = 0;
    progress = std::min(progress, 1.0);
    if (vp::Image* bar = DownloadProgressBar.get()) bar->setFillAmount(static_cast<float>(progress));
    if (vp::Text* text = DownloadProgressText.get()) text->setText(progressText(progress));
}

vp::Routine BundlesRetriever::retrieval() {
    vp::sdk::AssetDelivery& delivery = vp::sdk::assetDelivery();
    // The stored 1 records an earlier success, in which case the request is made without waiting
    // for the network.
    if (vp::prefs().getInt(keys::kBundleDowloaded) != 1) {
        // Not fetched on an earlier run: wait for the network first.
        while (!delivery.reachable()) {
            if (vp::Text* text = ErrorText.get()) text->setText(kNoConnection);
            co_await vp::waitRealSeconds(kConnectionRetry);
        }
    }
    DownloadStarted = true;
    BundleRequest = delivery.request(ConstantValues::AssetBundleName);
    // The local pointer keeps this request alive across the suspensions below, even if the member
    // is assigned again.
    std::shared_ptr<vp::sdk::PackRequest> request = BundleRequest;
    for (;;) {
        // During this wait the message and the bar keep their last values. The status is read
        // afresh afterwards, since it may have become anything, including a failure.
        if (request->status() == vp::sdk::PackStatus::WaitingForWifi) {
            while (request->status() == vp::sdk::PackStatus::WaitingForWifi) co_await vp::nextFrame();
            continue;
        }
        std::string message;
        if (statusMessage(request->status(), request->error(), message))
            if (vp::Text* text = ErrorText.get()) text->setText(message);
        showProgress(request->progress());
        // Tested after the display is updated, so the final status and progress are shown before
        // the loop ends.
        if (request->isDone()) break;
        co_await vp::nextFrame();
    }
    if (request->status() == vp::sdk::PackStatus::Failed) {
        if (vp::Text* text = ErrorText.get())
            text->setText(request->error() + ". RESOLVE THE ERROR OR PLAY OTHER AVAILABLE MODES.");
        ShowError();
        ConstantValues::AssetBundleLoaded = false;
        // Clearing the flag and bringing the button back allow another attempt through
        // DownloadReources. AfterDownloadTask is left as it was; the next attempt replaces it and
        // ClosePanel drops it.
        DownloadStarted = false;
        if (vp::SceneObject* button = DownloadButton.get()) button->setActive(true);
        co_return;
    }
    AssetBundle = request->pack();
    ConstantValues::AssetBundleLoaded = true;
    // Written only after a success, so a failed run still waits for the network next time.
    vp::prefs().setInt(keys::kBundleDowloaded, 1);
    if (AfterDownloadTask) {
        // The task is moved to a local and the member emptied before the call, so it runs once,
        // and a task that itself calls ClosePanel does not destroy the function being executed.
        std::function<void()> task = std::move(AfterDownloadTask);
        AfterDownloadTask = nullptr;
        task();
        if (vp::SceneObject* panel = ErrorObject.get()) panel->setActive(false);
    } else {
        // Reached when nobody is waiting for the pack, as with a retrieval started by awake alone
        // or by the overload without an argument.
        vp::log::error("After Download Task Is Null");
    }
}

void BundlesRetriever::ShowError() {
    if (!ErrorObject) return;
    ErrorObject->transform().setAsLastSibling();  // over whatever panel asked for it
    ErrorObject->setActive(true);
}

void BundlesRetriever::DownloadReources(std::function<void()> action) {
    if (DownloadStarted) return;  // a request is under way
    startRoutine(retrieval(), "retrieval");
    if (vp::SceneObject* button = DownloadButton.get()) button->setActive(false);
    AfterDownloadTask = std::move(action);
}

void BundlesRetriever::DownloadReources() { DownloadReources(nullptr); }

void BundlesRetriever::ClosePanel(vp::SceneObject* panel) {
    // Closing the panel cancels the waiting task but not the download, which carries on and still
    // makes the pack available.
    AfterDownloadTask = nullptr;
    if (panel) panel->setActive(false);
}

// Builds a fresh object from the pack on each call, reading and parsing the template again. Every
// failure is logged and returns null, so callers must test the result. With three names, indexes 0
// to 2 are accepted and 3 is refused.
vp::SceneObject* BundlesRetriever::GetAsset(int index, vp::Vec3 position, vp::Quat rotation) {
    if (index < 0 || index >= static_cast<int>(ConstantValues::PrefabsNames.size())) {
        vp::log::error("GetAsset: no pack object number " + std::to_string(index));
        return nullptr;
    }
    const std::string& name = ConstantValues::PrefabsNames[static_cast<size_t>(index)];
    if (!AssetBundle || !AssetBundle->holdsRoot(name)) {
        vp::log::error("GetAsset: the content pack holding " + name + " is not loaded");
        return nullptr;
    }
    const std::string entry = "templates/" + name + ".json";
    const std::string file = AssetBundle->origin() + ":" + entry;
    std::string text, why;
    if (!AssetBundle->read(entry, text, why)) {
        vp::log::error("GetAsset: " + file + ": " + why);
        return nullptr;
    }
    // Through the scene loader's all-or-nothing checks, as an installed template would be.
    nlohmann::json doc;
    vp::SceneError error;
    vp::SceneObject* root = nullptr;
    if (vp::parseSceneJson(text, file, doc, error)) root = vp::buildObjectTree(doc, file, error);
    // One test covers both a failed parse and a failed build, because root stays null in either
    // case and error holds the reason.
    if (!root) {
        vp::log::error("GetAsset refused: " + error.text());
        return nullptr;
    }
    vp::SceneObject* copy = vp::engine().instantiate(*root, position, rotation);
    // The built tree served only as the model for the copy and is not part of the scene, so it has
    // to be discarded here.
    vp::engine().discardDetached(root);
    return copy;
}

// DownloadReources is overloaded, so the cast selects the version without an argument for
// registration.
VP_REGISTER(BundlesRetriever) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_STATIC(DownloadStarted)
        .VP_FIELD(ErrorObject)
        .VP_FIELD(ErrorText)
        .VP_FIELD(DownloadProgressBar)
        .VP_FIELD(DownloadProgressText)
        .VP_FIELD(DownloadButton)
        .VP_METHOD(ShowError)
        .method<static_cast<void (BundlesRetriever::*)()>(&BundlesRetriever::DownloadReources)>("DownloadReources")
        .VP_METHOD(ClosePanel)
        .VP_METHOD(GetAsset);
}

}  // namespace vorthane
