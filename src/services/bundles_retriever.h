// BundlesRetriever: the persistent fetcher of the additional content pack and its content panel.
// It asks the asset-delivery service for the pack "assets" at start-up, shows the request's
// status and progress on the panel, and raises ConstantValues::AssetBundleLoaded once the pack
// is in.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/sdk/asset_delivery.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

class BundlesRetriever : public vp::Behaviour {
public:
    // The registered object (the first one created).
    static inline vp::Ref<BundlesRetriever> Instance;
    // A request has been started and has not failed.
    static inline bool DownloadStarted = false;

    // The running asset-delivery request, and the loaded pack.
    std::shared_ptr<vp::sdk::PackRequest> BundleRequest;
    std::shared_ptr<const vp::sdk::ContentPack> AssetBundle;
    // The content panel and its message text.
    vp::Ref<vp::SceneObject> ErrorObject;
    vp::Ref<vp::Text> ErrorText;
    // Progress fill (0..1) and percentage text of the panel.
    vp::Ref<vp::Image> DownloadProgressBar;
    vp::Ref<vp::Text> DownloadProgressText;
    // The panel's download button.
    vp::Ref<vp::SceneObject> DownloadButton;
    // Run once after a successful load, when set.
    std::function<void()> AfterDownloadTask;

    // Registers the instance, keeps the object across scene loads (a second copy destroys
    // itself) and starts the retrieval.
    void awake() override;

    // Shows the content panel with its current status message.
    void ShowError();
    // Starts the retrieval unless one is under way, hides the download button and keeps `action`
    // to run once the pack is in.
    void DownloadReources(std::function<void()> action);
    // The panel's button: the same without an action.
    void DownloadReources();
    // Hides `panel` and forgets the pending after-download action.
    void ClosePanel(vp::SceneObject* panel);
    // A copy of the pack's root object number `index` (ConstantValues::PrefabsNames) at
    // `position` and `rotation`; nullptr with an error line when the pack is not in or the root
    // is refused.
    vp::SceneObject* GetAsset(int index, vp::Vec3 position, vp::Quat rotation);

    // The percentage the panel shows for a progress of 0..1: floor(progress x 100) and "%".
    static std::string progressText(double progress);
    // The panel's message for a request status; nullptr where the message stays as it is.
    static const char* statusMessage(vp::sdk::PackStatus status, const std::string& error, std::string& out);

private:
    vp::Routine retrieval();
    void showProgress(double progress);
};

}  // namespace vorthane
