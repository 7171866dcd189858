/*
 * Loads one banner view at a time and works through the identifier list when loads fail. ShowAd
 * stores the request and resets the list, loadCurrent creates the view, and its callbacks retry or
 * finish. AdLoading stays true while a banner is up, which blocks further requests until HideAd.
 */
#include "services/banner_ad.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void BannerAd::ShowAd(int position, int size) {
    if (AdLoading) return;  // loading, or up: only HideAd clears it
    BannerPos = position;
    BannerSize = size;
    AdHideCalled = false;
    AdCount = 0;
    loadCurrent();
}

void BannerAd::loadCurrent() {
    ensureUnits();
    AdLoading = true;
    destroyView();
    if (AdUnitID.empty()) {
        AdLoading = false;
        return;
    }
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    auto& network = vp::sdk::adNetwork();
    AdView = network.createBanner(format(), AdUnitID[AdCount], BannerPos, BannerSize);
    vp::Ref<BannerAd> self = this;
    // The view stores these callbacks, so a shared pointer captured here would keep it alive
    // forever. Comparing it with AdView ignores events from a view already replaced.
    std::weak_ptr<vp::sdk::BannerView> view = AdView;
    AdView->onLoaded = [self, view] {
        BannerAd* s = self.get();
        if (!s || s->AdView != view.lock()) return;
        if (s->AdHideCalled) {
            s->destroyView();
            s->AdLoading = false;
        }
    };
    AdView->onFailed = [self, view](const std::string&) {
        BannerAd* s = self.get();
        if (!s || s->AdView != view.lock()) return;
        // With two identifiers, a failure at index 0 retries with index 1; a failure there resets
        // the index and clears AdLoading, so ShowAd works again.
        if (s->AdCount + 1 < static_cast<int>(s->AdUnitID.size())) {
            ++s->AdCount;
            s->loadCurrent();
        } else {
            s->destroyView();
            s->AdLoading = false;
            s->AdCount = 0;
        }
    };
    network.loadBanner(AdView);
}

void BannerAd::HideAd() {
    AdHideCalled = true;
    AdLoading = false;
    destroyView();
}

void BannerAd::destroyView() {
    if (!AdView) return;
    // Callbacks are detached first so that destroying the view cannot call back into this loader.
    AdView->onLoaded = nullptr;
    AdView->onFailed = nullptr;
    vp::sdk::adNetwork().destroyBanner(AdView);
    AdView.reset();
}

void BannerAd::onDestroy() { destroyView(); }

VP_REGISTER(BannerAd) {
    type.base<AdFormatBase>()
        .VP_FIELD(BannerSize)
        .VP_FIELD(BannerPos)
        .VP_FIELD(AdHideCalled)
        .VP_FIELD(rectangle)
        .VP_METHOD(ShowAd)
        .VP_METHOD(HideAd);
}

}  // namespace vorthane
