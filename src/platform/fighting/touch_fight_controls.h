// TouchFightControls: the battle's on-screen controls for a phone: the movement stick for the
// directions and held buttons for the four attacks and the one-button special (SP) and super
// (SU). The battle reads them for side 0 with the keyboard and the pad.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/fighting/fight_input.h"

namespace vp {

class MovementJoystick;
class Selectable;

namespace fighting {

class TouchFightControls : public Behaviour {
public:
    Ref<MovementJoystick> stick;  // directions, while a touch drags it
    Ref<Selectable> lightPunch, heavyPunch, lightKick, heavyKick;
    Ref<Selectable> special;      // SP: the fighter's special for the direction held
    Ref<Selectable> super;        // SU: its super, when the meter allows

    // The controls held on the screen now (0 when off or inactive).
    InputBits bits() const;
};

}  // namespace fighting
}  // namespace vp
