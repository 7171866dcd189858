/*
 * Keeps the store addresses and the package identifier as named settings with built-in defaults,
 * and reads them through small accessors.
 */
#include "services/store_links.h"

#include "platform/engine/settings.h"

namespace vorthane {

namespace {
vp::Setting<std::string> kStorePage{"storePageUrl", "https://play.google.com/store/apps/details?id=com.vorthane.prison"};
vp::Setting<std::string> kStorePagePrefix{"storePagePrefix", "https://play.google.com/store/apps/details?id="};
vp::Setting<std::string> kMoreApps{"moreAppsUrl", "https://play.google.com/store/apps/developer?id=Vorthane+Games"};
vp::Setting<std::string> kBundleId{"app.bundleId", "com.vorthane.prison"};
}  // namespace

// The identifier is appended as it stands, with no separator or escaping, so the prefix setting
// has to end right where the identifier begins.
std::string storePageOf(std::string_view bundleId) { return kStorePagePrefix.get() + std::string(bundleId); }
const std::string& gameStorePage() { return kStorePage.get(); }
const std::string& moreAppsPage() { return kMoreApps.get(); }
const std::string& applicationBundleId() { return kBundleId.get(); }

}  // namespace vorthane
