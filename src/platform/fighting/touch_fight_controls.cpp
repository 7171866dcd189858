/*
 * Gathers the on-screen stick and buttons into one set of control bits, worked out afresh from the
 * widgets at each call. Nothing is remembered between calls, so telling a press from a hold is up
 * to the reader.
 */
#include "platform/fighting/touch_fight_controls.h"

#include "platform/controller/movement_joystick.h"
#include "platform/reflect/registry.h"
#include "platform/ui/selectable.h"

namespace vp::fighting {

InputBits TouchFightControls::bits() const {
    if (!isActiveAndEnabled()) return 0;
    InputBits out = 0;
    // Only a touch on the stick counts: keys and the pad reach the battle by themselves.
    if (MovementJoystick* s = stick.get(); s && s->dragging()) {
        const Vec2 v = s->value();
        // The axes are tested apart, so a diagonal sets two bits: (0.7, 0.7) gives right and up,
        // (0.9, 0.3) only right.
        if (v.x > 0.5f) out |= input::kRight;
        if (v.x < -0.5f) out |= input::kLeft;
        if (v.y > 0.5f) out |= input::kUp;
        if (v.y < -0.5f) out |= input::kDown;
    }
    const std::pair<const Ref<Selectable>*, InputBits> buttons[] = {
        {&lightPunch, input::kLightPunch}, {&heavyPunch, input::kHeavyPunch}, {&lightKick, input::kLightKick},
        {&heavyKick, input::kHeavyKick},   {&special, input::kSpecial},       {&super, input::kSuper},
    };
    for (const auto& [button, bit] : buttons)
        if (Selectable* b = button->get(); b && b->isActiveAndEnabled() && b->isPressed()) out |= bit;
    return out;
}

VP_REGISTER(TouchFightControls) {
    type.base<Behaviour>()
        .VP_FIELD(stick).VP_FIELD(lightPunch).VP_FIELD(heavyPunch).VP_FIELD(lightKick).VP_FIELD(heavyKick)
        .VP_FIELD(special).VP_FIELD(super).VP_METHOD(bits);
}

}  // namespace vp::fighting
