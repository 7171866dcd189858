/*
 * LoadAd opens a new round and requestCurrent sends one request, whose callback either stores the
 * ad or advances AdCount and calls requestCurrent again. AdLoading is cleared here only when no
 * identifier is left to try; after a fill it stays set.
 */
#include "services/full_screen_ad_format.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void FullScreenAdFormat::LoadAd() {
    ++generation_;  // an answer to an earlier request is ignored
    AdLoading = true;
    AdView.reset();
    requestCurrent();
}

void FullScreenAdFormat::requestCurrent() {
    ensureUnits();
    if (AdUnitID.empty()) {
        AdLoading = false;
        AdCount = 0;
        return;
    }
    // LoadAd keeps AdCount, so an index outside the current list restarts at the first identifier.
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    if (logsLoads()) log("interstitial Loading ID Number" + std::to_string(AdCount));
    vp::Ref<FullScreenAdFormat> self = this;
    const int generation = generation_;
    vp::sdk::adNetwork().load(format(), AdUnitID[AdCount],
                              [self, generation](std::shared_ptr<vp::sdk::FullScreenAd> ad, const std::string& error) {
        FullScreenAdFormat* s = self.get();
        // If LoadAd runs twice, the first answer carries generation 1 while the object is at 2, so
        // it is dropped.
        if (!s || s->generation_ != generation) return;
        if (ad) {
            s->AdView = std::move(ad);
            s->adLoaded();
            return;
        }
        if (s->logsLoads()) s->log("interstitial failed Loading ID Number" + std::to_string(s->AdCount) + " " + error);
        // With three identifiers, failures at 0 and 1 move on; at 2, 2 + 1 is not below 3 and the
        // round ends.
        if (s->AdCount + 1 < static_cast<int>(s->AdUnitID.size())) {
            ++s->AdCount;
            s->AdView.reset();
            s->requestCurrent();
        } else {
            s->AdLoading = false;
            s->AdCount = 0;
        }
    });
}

VP_REGISTER(FullScreenAdFormat) {
    type.base<AdFormatBase>().VP_METHOD(LoadAd).VP_METHOD(isLoaded);
}

}  // namespace vorthane
