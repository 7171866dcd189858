// BannerAd: a banner loader (the ordinary banner and the rectangle banner are one each).
#pragma once

#include <memory>

#include "services/ad_format_base.h"

namespace vorthane {

class BannerAd : public AdFormatBase {
public:
    // The banner view, or none.
    std::shared_ptr<vp::sdk::BannerView> AdView;
    // Size and position of the last show request (the ads service's values).
    int BannerSize = static_cast<int>(vp::sdk::AdSize::SmartBanner);
    int BannerPos = static_cast<int>(vp::sdk::AdPosition::Top);
    // HideAd ran since the last show request.
    bool AdHideCalled = false;
    // Banner (false) or rectangle banner (true).
    bool rectangle = false;

    vp::sdk::AdFormat format() const override {
        return rectangle ? vp::sdk::AdFormat::RectBanner : vp::sdk::AdFormat::Banner;
    }
    // Unless a load is under way (or the banner is up): loads a banner at that position and size.
    void ShowAd(int position, int size);
    // Removes the banner; one still loading is dropped when it arrives.
    void HideAd();
    void onDestroy() override;

private:
    void loadCurrent();
    void destroyView();
};

}  // namespace vorthane
