// FadeEnable: the screen transition of FadeHandler, run each time its object is enabled
// (and on request).
#pragma once

#include "ui/fade_handler.h"

namespace vorthane {

class FadeEnable : public FadeHandler {
public:
    // Runs the transition.
    void onEnable() override;
};

}  // namespace vorthane
