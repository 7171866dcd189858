// LevelEndTotals: on the story-complete panel, fills its own cash and experience texts from the
// saved "Cash" and "Exp" each time the panel is shown.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class LevelEndTotals : public vp::Behaviour {
public:
    // The panel's cash and experience texts.
    vp::Ref<vp::Text> cashText;
    vp::Ref<vp::Text> expText;

    // Writes the saved totals into the two texts.
    void onEnable() override;
};

}  // namespace vorthane
