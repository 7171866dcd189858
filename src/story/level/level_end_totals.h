// LevelEndTotals: on the story-complete panel, shows the saved "Cash" and "Exp" in its own texts
// while the panel is shown, so a cash-offer video watched over it shows the new total too.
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
    // Rewrites a text only when its saved total changed since it was written.
    void update() override;

private:
    void refresh(bool always);
    int shownCash_ = 0;
    int shownExp_ = 0;
};

}  // namespace vorthane
