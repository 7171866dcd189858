// TestScript: switches a camera image effect (the rain) on and off with itself.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/render/image_filter.h"

namespace vorthane {

class TestScript : public vp::Behaviour {
public:
    vp::Ref<vp::ImageFilter> rain;

    // The effect on.
    void onEnable() override;
    // The effect off.
    void onDisable() override;
};

}  // namespace vorthane
