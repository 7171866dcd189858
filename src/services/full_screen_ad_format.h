// FullScreenAdFormat: the loading scheme shared by the full-screen formats: try the identifiers
// in order until one fills, or go idle after the last one fails.
#pragma once

#include <memory>

#include "services/ad_format_base.h"

namespace vorthane {

class FullScreenAdFormat : public AdFormatBase {
public:
    // The loaded ad, or none.
    std::shared_ptr<vp::sdk::FullScreenAd> AdView;

    // Whether an ad is loaded (and not shown yet).
    bool isLoaded() const { return AdView && !AdView->used(); }
    // Loads from the identifier at AdCount; on failure moves on to the next, and after the last
    // clears AdLoading and resets AdCount.
    void LoadAd();

protected:
    // Runs when an ad arrives (the app-open format subscribes to its closed event here).
    virtual void adLoaded() {}

private:
    void requestCurrent();
    int generation_ = 0;
};

}  // namespace vorthane
