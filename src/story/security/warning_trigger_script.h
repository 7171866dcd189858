// WarningTriggerScript: the prisoner reaching it shows the HUD's warning, which stays shown.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class WarningTriggerScript : public vp::Behaviour {
public:
    // The prisoner: the HUD's warning is shown.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
