// MoreApps: a button that opens the developer's page of other games.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class MoreApps : public vp::Behaviour {
public:
    // Opens the setting "moreAppsUrl" in the browser.
    void OpenMoreAppsURL();
};

}  // namespace vorthane
