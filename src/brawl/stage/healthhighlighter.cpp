/*
 * Toggles the image on its own object in an endless routine.
 */
#include "brawl/stage/healthhighlighter.h"

#include "platform/reflect/registry.h"
#include "platform/ui/image.h"

namespace vorthane {

void healthhighlighter::onEnable() { startRoutine(blink(), "Blink"); }

vp::Routine healthhighlighter::blink() {
    while (true) {
        co_await vp::waitSeconds(0.25);
        // Only the Image component is switched, so the object itself stays active; one full
        // on-and-off cycle takes 0.5 s.
        if (vp::Image* image = object()->getComponent<vp::Image>()) image->setEnabled(!image->enabled());
    }
}

VP_REGISTER(healthhighlighter) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
