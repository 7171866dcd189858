// The store and web addresses the game opens, from the settings: the game's own store page, the
// developer's other games, and the store-page prefix an app's package identifier completes.
#pragma once

#include <string>
#include <string_view>

namespace vorthane {

// This game's own store page (setting "storePageUrl").
const std::string& gameStorePage();
// The page of another app in the store: the prefix setting followed by its package identifier.
std::string storePageOf(std::string_view bundleId);
// The developer's page of other games (setting "moreAppsUrl").
const std::string& moreAppsPage();
// This game's package identifier (setting "app.bundleId").
const std::string& applicationBundleId();

}  // namespace vorthane
