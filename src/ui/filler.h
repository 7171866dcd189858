// Filler: shown, it empties its fill bar along x (local scale (0, 1, 1)).
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class Filler : public vp::Behaviour {
public:
    // The bar emptied.
    vp::Ref<vp::SceneObject> FillBar;

    // Empties the bar.
    void onEnable() override;
};

}  // namespace vorthane
