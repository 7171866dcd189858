// AdFormatBase: what every ad-format loader of the ads manager shares: its ordered ad-unit
// identifiers, the one being tried, and whether a load is under way.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/sdk/ad_network.h"

namespace vorthane {

class AdsManagerWrapper;

class AdFormatBase : public vp::Behaviour {
public:
    // Ad-unit identifiers, tried in order; filled from the "ads.units.<format>" setting when empty.
    std::vector<std::string> AdUnitID;
    // Index into AdUnitID of the identifier being tried.
    int AdCount = 0;
    // A load is under way.
    bool AdLoading = false;

    // The ad format this loader serves.
    virtual vp::sdk::AdFormat format() const = 0;
    // The manager that owns this loader (the one on this object or above it).
    AdsManagerWrapper* manager() const;

    // Takes the identifiers from the "ads.units.<format>" setting when none are configured.
    void ensureUnits();
    // Writes a line through the manager's Log (the error log when there is no manager).
    void log(const std::string& text) const;

    // Whether the format's log lines are written ("interstitial Loading ID Number" ...).
    virtual bool logsLoads() const { return false; }
};

}  // namespace vorthane
