// InputController: a source of a player's controls besides the keys and the pad (an on-screen
// controller, for example). The engine asks it for each control it reads.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/fighting/fight_input.h"

namespace vp::fighting {

// A control the engine reads: an axis or a button by its number (0..5: the four attacks, the
// one-button special and super).
struct InputReference {
    enum class Kind : uint8_t { Button, HorizontalAxis, VerticalAxis } kind = Kind::Button;
    int button = 0;
};

// What a control gave this frame: an axis value (-1..1) or whether a button is pressed.
struct InputEvent {
    float axis = 0;
    bool button = false;
    // Whether it carries anything.
    bool empty() const { return axis == 0 && !button; }
};

class InputController : public Behaviour {
public:
    // The controls it stands for, each with its reference (the base records nothing).
    virtual void Initialize();
    // The control `reference` this frame; the empty event for one it does not give.
    virtual InputEvent ReadInput(const InputReference& reference);

    // Every control it gives this frame as the engine's control bits (directions and buttons).
    InputBits readBits();
};

}  // namespace vp::fighting
