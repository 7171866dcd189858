// RateUsScript: the level-end rating object. Offers the rating panel on every second eligible
// opening until the review flow has been asked for once, then leads on to the next screen.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class RateUsScript : public vp::Behaviour {
public:
    // The rating panel.
    vp::Ref<vp::SceneObject> rateUs;
    // The star images, in order.
    std::vector<vp::Ref<vp::SceneObject>> star;
    // The panel was shown at the last eligible opening.
    static inline bool PanelShown = false;
    // The store key that remembers the review flow was asked for.
    std::string CanShowReviewPanel = "CanShowReviewPanel";

    // Hides the rectangle banner, then shows the panel or leads on at once.
    void onEnable() override;

    // Shows stars 0..n, then the review flow.
    void FillStar(int n);
    // Shows stars 0..n, then leads on 0.2 s later.
    void CloseRateUs(int n);
    // Asks the platform for the review flow, remembers it, and leads on 0.2 s later.
    void RateUsNativePanel();
    // Mode selection when "Levels" sits on a mode bound, else level selection; the secret mode
    // when "Mode" is 1; hides the panel.
    void NoThanks();

private:
    void showStars(int n);
};

// Asks the platform review service for a review flow and launches it; an error is logged.
void runStoreReviewFlow();

}  // namespace vorthane
