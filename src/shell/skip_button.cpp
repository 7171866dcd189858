/*
 * Blacks the screen in the same call and leaves the menu to a delayed call that names enableMenu
 * by string.
 */
#include "shell/skip_button.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr double kMenuAfter = 0.5;

}  // namespace

void SkipButton::skip() {
    if (vp::SceneObject* black = BlkImg.get()) black->setActive(true);
    else vp::log::error("SkipButton: no black image to show");
    // The check keeps a second skip from queueing another call, so the delay still counts from the
    // first one.
    if (!isInvoking("enableMenu")) invoke("enableMenu", kMenuAfter);
}

void SkipButton::enableMenu() {
    if (vp::SceneObject* m = menu.get()) m->setActive(true);
    else vp::log::error("SkipButton: no menu to show");
}

VP_REGISTER(SkipButton) { type.base<vp::Behaviour>().VP_FIELD(BlkImg).VP_FIELD(menu).VP_METHOD(skip).VP_METHOD(enableMenu); }

}  // namespace vorthane
