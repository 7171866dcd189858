// ScreenshotCapture: the F key saves a screenshot of the game into the data folder.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class ScreenshotCapture : public vp::Behaviour {
public:
    // Each frame: when F went down, saves "Screenshot_yyyyMMdd_HHmmss.png" (local time) in the
    // data folder and logs "Screenshot captured: " and the path.
    void update() override;
    // The file the next capture goes to.
    std::string nextPath() const;
};

}  // namespace vorthane
