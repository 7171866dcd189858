// HandleObjects: when it is switched on and/or off, its objects are shown or hidden (by `show`).
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class HandleObjects : public vp::Behaviour {
public:
    // Act when enabled / when disabled.
    bool useOnEnable = false;
    bool useOnDisable = false;
    // Shown (true) or hidden (false) each time it acts.
    bool show = true;
    // The objects it shows or hides.
    std::vector<vp::Ref<vp::SceneObject>> objectsToHide;

    // With useOnEnable: every object set active by `show`.
    void onEnable() override;
    // With useOnDisable: the same, again by `show`.
    void onDisable() override;

private:
    void apply();
};

}  // namespace vorthane
