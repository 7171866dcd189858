// AreaColliderTriggerNC: put on a cleared area's box; the player walking in brings the next wave
// and the box goes.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class EnemyWaveSystemNC;

class AreaColliderTriggerNC : public vp::Behaviour {
public:
    vp::Ref<EnemyWaveSystemNC> EnemyWaveSystem;  // the system whose next wave starts

    // A body tagged "Player": the next wave, and this object is destroyed.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
