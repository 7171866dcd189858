#include "services/bundles_retriever.h"

#include "platform/engine/singleton.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {
// The status message while the pack has not been requested yet.
constexpr const char* kPendingMessage =
    "ADDITIONAL TRACKS ARE PENDING TO BE DOWNLOADED. MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES.";
}  // namespace

void BundlesRetriever::awake() {
    if (!vp::claimSingleton(Instance, this, true)) return;
    if (ErrorText && ErrorText->text.empty()) ErrorText->setText(kPendingMessage);
}

void BundlesRetriever::ShowError() {
    if (!ErrorObject) return;
    ErrorObject->transform().setAsLastSibling();  // over whatever panel asked for it
    ErrorObject->setActive(true);
}

void BundlesRetriever::ClosePanel(vp::SceneObject* panel) {
    AfterDownloadTask = nullptr;
    if (panel) panel->setActive(false);
}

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
        .VP_METHOD(ClosePanel);
}

}  // namespace vorthane
