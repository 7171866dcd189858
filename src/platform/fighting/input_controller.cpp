/*
 * Turns two axes and six buttons into one set of input bits. readBits gets each value through
 * ReadInput, whose version here returns an empty event.
 */
#include "platform/fighting/input_controller.h"

#include "platform/reflect/registry.h"

namespace vp::fighting {

void InputController::Initialize() {}

InputEvent InputController::ReadInput(const InputReference&) { return {}; }

InputBits InputController::readBits() {
    InputBits bits = 0;
    const InputEvent h = ReadInput({InputReference::Kind::HorizontalAxis, 0});
    const InputEvent v = ReadInput({InputReference::Kind::VerticalAxis, 0});
    // Exactly 0.5 still counts as neutral. The axes are tested separately, so a diagonal sets two
    // bits.
    if (h.axis > 0.5f) bits |= input::kRight;
    if (h.axis < -0.5f) bits |= input::kLeft;
    if (v.axis > 0.5f) bits |= input::kUp;
    if (v.axis < -0.5f) bits |= input::kDown;
    // The position is the button number passed to ReadInput: 0 is light punch, 5 is super.
    const InputBits buttons[6] = {input::kLightPunch, input::kHeavyPunch, input::kLightKick,
                                  input::kHeavyKick,  input::kSpecial,    input::kSuper};
    for (int b = 0; b < 6; ++b)
        if (ReadInput({InputReference::Kind::Button, b}).button) bits |= buttons[b];
    return bits;
}

VP_REGISTER(InputController) {
    type.base<Behaviour>().VP_METHOD(Initialize);
}

}  // namespace vp::fighting
