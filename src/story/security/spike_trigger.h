// SpikeTrigger: the step in front of a spike trap; the prisoner reaching it opens the keypad
// panel, once.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class SpikeTrigger : public vp::Behaviour {
public:
    // The prisoner: keypad panel, and the trigger goes away.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
