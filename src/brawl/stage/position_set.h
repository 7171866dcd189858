// PositionSet: a stage's start marker. The player walking in counts the start ("PosNum1") and
// logs "BeatEmUp_Start" with that count; it fires once.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class PositionSet : public vp::Behaviour {
public:
    int FirebasePos = 0;  // the count of this start

    // The player came in: count and event, once.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
