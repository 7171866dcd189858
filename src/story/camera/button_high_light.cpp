#include "story/camera/button_high_light.h"

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr double kBlink = 0.25;

}  // namespace

void ButtonHighLight::onEnable() {
    image = object()->getComponent<vp::Image>();
    startRoutine(blink(), "blink");
}

vp::Routine ButtonHighLight::blink() {
    // A routine ends with its object, so this runs exactly while the highlight is shown.
    for (;;) {
        co_await vp::waitSeconds(kBlink);
        if (vp::Image* i = image.get()) i->setEnabled(!i->enabled());
    }
}

VP_REGISTER(ButtonHighLight) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
