// CompanionStateChange: the prisoner reaching it sets the companion following him.
#pragma once

#include "platform/controller/companion_ai.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class CompanionStateChange : public vp::Behaviour {
public:
    // The companion's AI (the scene's companion when not set).
    vp::Ref<vp::CompanionAI> companion;

    // The prisoner: the companion starts following.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
