// timer: a persistent holder; the first one survives scene changes, a later one removes itself.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class timer : public vp::Behaviour {
public:
    // The one that stays.
    static inline vp::Ref<timer> Instance;

    float Timer = 0;
    // Designer data, not read.
    vp::Ref<vp::Text> TimeTxt;

    // The first registers and persists; a later one destroys its object.
    void awake() override;
    // Frees the slot.
    void onDestroy() override;
};

}  // namespace vorthane
