/*
 * Supplies what ad loaders have in common: the identifier list to load from and a route to the
 * manager that owns them. ensureUnits asks the subclass for its format() and copies that format's
 * setting; log depends on manager() to find where to write.
 */
#include "services/ad_format_base.h"

#include <array>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/settings.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

namespace {

using vp::sdk::AdFormat;

// The ad-unit identifier lists of each format: configuration of the settings file.
vp::Setting<std::vector<std::string>>& unitSetting(AdFormat format) {
    // Rows are picked by the numeric value of the format, so their order must follow the AdFormat
    // enumerators.
    static std::array<vp::Setting<std::vector<std::string>>, 6> units = {{
        {"ads.units.interstitial", {"interstitial-unit-0", "interstitial-unit-1"}},
        {"ads.units.rewarded", {"rewarded-unit-0", "rewarded-unit-1"}},
        {"ads.units.rewardedInterstitial", {"rewardedInterstitial-unit-0", "rewardedInterstitial-unit-1"}},
        {"ads.units.appOpen", {"appOpen-unit-0", "appOpen-unit-1"}},
        {"ads.units.banner", {"banner-unit-0", "banner-unit-1"}},
        {"ads.units.rectBanner", {"rectBanner-unit-0", "rectBanner-unit-1"}},
    }};
    return units[static_cast<size_t>(format)];
}

}  // namespace

AdsManagerWrapper* AdFormatBase::manager() const {
    // The nearest manager above wins; a loader placed elsewhere falls back to the registered one,
    // which may be null.
    if (object())
        if (auto* m = object()->getComponentInParent<AdsManagerWrapper>()) return m;
    return AdsManagerWrapper::Instance.get();
}

void AdFormatBase::ensureUnits() {
    if (AdUnitID.empty()) AdUnitID = unitSetting(format()).get();
}

void AdFormatBase::log(const std::string& text) const {
    if (AdsManagerWrapper* m = manager()) m->Log(text);
    else vp::log::error(text);
}

VP_REGISTER(AdFormatBase) {
    type.base<vp::Behaviour>().VP_FIELD(AdUnitID).VP_FIELD(AdCount).VP_FIELD(AdLoading);
}

}  // namespace vorthane
