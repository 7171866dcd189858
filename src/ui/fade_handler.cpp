#include "ui/fade_handler.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/transition/fader.h"

namespace vorthane {

namespace {

// Seconds of the covering and uncovering fades.
constexpr double kFadeSeconds = 1;
// Game seconds from the start until the uncovering is queued.
constexpr double kHoldSeconds = 1.5;
// Game seconds from queuing the uncovering until faderObject is hidden.
constexpr double kHideAfterSeconds = 2;

}  // namespace

FadeHandler::FadeHandler() : showLogoAction_([] {}) {}

void FadeHandler::FadingIn() {
    if (vp::SceneObject* o = faderObject.get()) o->setActive(true);
    else vp::log::error(std::string(vp::typeOf(this) ? vp::typeOf(this)->name : "FadeHandler") + ": no faderObject on " +
                        object()->name);
    // The fader's fadeOut covers the screen.
    vp::fader().fadeOut(kFadeSeconds).action(showLogoAction_);
    startRoutine(FadingOut(), "FadingOut");
}

vp::Routine FadeHandler::FadingOut() {
    co_await vp::waitSeconds(kHoldSeconds);
    // The fader's fadeIn uncovers the screen.
    vp::fader().action(showLogoAction_).fadeIn(kFadeSeconds);
    co_await vp::waitSeconds(kHideAfterSeconds);
    if (vp::SceneObject* o = faderObject.get()) o->setActive(false);
}

VP_REGISTER(FadeHandler) {
    type.base<vp::Behaviour>().VP_FIELD(faderObject).VP_METHOD(FadingIn);
}

}  // namespace vorthane
