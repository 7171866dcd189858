/*
 * Turns pointer positions into a stick vector and places the knob to match. start() fills in
 * whatever references were left unset; each drag then overwrites posInput, and lifting the finger
 * zeroes both value and knob.
 */
#include "brawl/input/nc_ui_joystick.h"

#include <string>

#include <glm/geometric.hpp>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

vp::UIRect* rectOf(const vp::Ref<vp::Image>& image) { return image ? image->object()->getComponent<vp::UIRect>() : nullptr; }

}  // namespace

void NCUIJoystick::start() {
    if (!ImgJoystickBG) ImgJoystickBG = object()->getComponent<vp::Image>();
    if (!ImgJoystick && object()->transform().childCount() > 0)
        ImgJoystick = object()->transform().child(0)->object()->getComponent<vp::Image>();
    if (!handle) handle = object()->getComponent<vp::UIRect>();
}

void NCUIJoystick::onDrag(const vp::PointerEvent& event) {
    vp::UIRect* area = handle.get();
    vp::UIRect* bg = rectOf(ImgJoystickBG);
    if (!area || !bg) return;
    const vp::Vec2 local = area->screenToLocal(event.position);
    const vp::Vec2 size = bg->size();
    // An unsized background would divide by zero below; the last posInput stays instead.
    if (size.x <= 0 || size.y <= 0) return;
    posInput = local / size;
    vp::log::info(std::to_string(posInput.x) + " is X");
    vp::log::info(std::to_string(posInput.y) + " IS Y");
    const float len = glm::length(posInput);
    // Longer vectors are scaled back to the unit circle, keeping their direction: (1.2, 1.6) has
    // length 2 and becomes (0.6, 0.8).
    if (len > 1) posInput = len > 0.00001f ? posInput / len : vp::Vec2(0, 0);
    // On a background 200 wide, posInput.x 0.5 puts the knob 50 from its anchor.
    if (vp::UIRect* knob = rectOf(ImgJoystick)) knob->anchoredPosition = posInput * (size / 2.0f);
}

void NCUIJoystick::onPointerUp(const vp::PointerEvent&) {
    posInput = vp::Vec2(0, 0);
    if (vp::UIRect* knob = rectOf(ImgJoystick)) knob->anchoredPosition = vp::Vec2(0, 0);
}

VP_REGISTER(NCUIJoystick) {
    type.base<vp::Behaviour>().VP_FIELD(handle).VP_FIELD(posInput).VP_FIELD(ImgJoystickBG).VP_FIELD(ImgJoystick);
}

}  // namespace vorthane
