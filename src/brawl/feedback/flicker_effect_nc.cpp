/*
 * Blinks a set of objects at a rising rate, then hides them for good and can destroy its own
 * object. Everything happens in one routine started on the first frame.
 */
#include "brawl/feedback/flicker_effect_nc.h"

#include <cmath>

#include "brawl/feedback/math_utilities_nc.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void FlickerEffectNC::start() { startRoutine(flicker()); }

vp::Routine FlickerEffectNC::flicker() {
    co_await vp::waitSeconds(pauzeBeforeStart);
    float t = 0;
    while (t < 1) {
        // Eases in, so the rate rises late: with the defaults, halfway through it is about 15 + 20
        // * 0.29 = 20.9, not 25.
        const float speed = flickerSpeedStart + (flickerSpeedEnd - flickerSpeedStart) * MathUtilitiesNC::Coserp(0, 1, t);
        const bool shown = std::sin(static_cast<float>(vp::engine().time().time) * speed) > 0;
        for (auto& g : GFX)
            if (g) g->setActive(shown);
        // t is the share of Duration elapsed: a 0.02 second frame adds 0.01 when Duration is 2.
        t += static_cast<float>(vp::engine().time().deltaTime) / Duration;
        co_await vp::nextFrame();
    }
    // The last blink may have left the objects shown, so they are hidden explicitly.
    for (auto& g : GFX)
        if (g) g->setActive(false);
    if (DestroyOnFinish) vp::engine().destroy(object());
}

VP_REGISTER(FlickerEffectNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(pauzeBeforeStart)
        .VP_FIELD(flickerSpeedStart)
        .VP_FIELD(flickerSpeedEnd)
        .VP_FIELD(Duration)
        .VP_FIELD(DestroyOnFinish)
        .VP_FIELD(GFX);
}

}  // namespace vorthane
