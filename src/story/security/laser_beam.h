// LaserBeam: on the holder of a security beam. The prisoner touching its volume raises the alarm
// (overlay, police, doors locked; no bribe offer) on every contact, and its last child (the
// armed lamp) goes out.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class LaserBeam : public vp::Behaviour {
public:
    // The prisoner touched the beam: the alarm, and the armed lamp out.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
