// destroyOnEnemy: a volume that removes any guard walking into it.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class destroyOnEnemy : public vp::Behaviour {
public:
    // A body tagged "Enemy": its object is deactivated and destroyed.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
