/*
 * Each press asks moreAppsPage for the page afresh and hands it to the browser.
 */
#include "services/more_apps.h"

#include "platform/reflect/registry.h"
#include "platform/sdk/browser.h"
#include "services/store_links.h"

namespace vorthane {

void MoreApps::OpenMoreAppsURL() { vp::sdk::browser().open(moreAppsPage()); }

VP_REGISTER(MoreApps) { type.base<vp::Behaviour>().VP_METHOD(OpenMoreAppsURL); }

}  // namespace vorthane
