// AppOpen: the app-open ad loader. It shows at start-up on request and when the application
// returns to the foreground more than 30 s after the last check.
#pragma once

#include "services/full_screen_ad_format.h"

namespace vorthane {

class AppOpen : public FullScreenAdFormat {
public:
    // UTC seconds of the last app-open check (set when the object starts and at each check that
    // showed).
    static inline double Time1ForAds = 0;

    vp::sdk::AdFormat format() const override { return vp::sdk::AdFormat::AppOpen; }
    void start() override;
    // On return to the foreground: skip after a full-screen ad, else show when 30 s have passed.
    void onApplicationPause(bool paused) override;

    // With an ad loaded: hides the banner, shows AdsNotifierPanel and shows the ad 0.1 s later.
    // In every case, 1 s later starts a new load unless one is under way.
    void ShowAd();
    // Timed calls of ShowAd.
    void showLoadedAd();
    void reloadAd();
    // The ad closed: hide AdsNotifierPanel and bring the banner back at LastBannerPosition.
    void adClosed();

protected:
    void adLoaded() override;
};

}  // namespace vorthane
