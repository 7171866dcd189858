// BundlesRetriever: the persistent fetcher of the additional content pack and its content panel.
#pragma once

#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

class BundlesRetriever : public vp::Behaviour {
public:
    // The registered object (the first one created).
    static inline vp::Ref<BundlesRetriever> Instance;
    // A request has been started and has not failed.
    static inline bool DownloadStarted = false;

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

    // Registers the instance and keeps the object across scene loads (a second copy destroys itself).
    void awake() override;

    // Shows the content panel with its current status message.
    void ShowError();
    // Hides `panel` and forgets the pending after-download action.
    void ClosePanel(vp::SceneObject* panel);
};

}  // namespace vorthane
