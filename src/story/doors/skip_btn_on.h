// SkipBtnOn: a cut-scene's skip control: a top banner when created, the skip button 1.5 s after
// it is shown.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class SkipBtnOn : public vp::Behaviour {
public:
    // The skip button.
    vp::Ref<vp::SceneObject> SkipBtn;

    // Asks for a smart banner at the top.
    void awake() override;
    // Shows SkipBtn after 1.5 s.
    void onEnable() override;
    // Shows SkipBtn (timed call).
    void SkipBtnOnn();
};

}  // namespace vorthane
