// Menu navigation: turns a player's controls of two steps into a cursor move, confirm and cancel,
// and finds the selectable beside another one on the screen.
#pragma once

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/fighting/fight_input.h"

namespace vp {

class SceneObject;
class Selectable;
class AudioClip;

namespace fighting {

// What a player did on a menu this step.
struct MenuMove {
    float horizontal = 0, vertical = 0;         // -1, 0 or 1 (right and up positive)
    bool horizontalPressed = false;             // the horizontal direction went down this step
    bool verticalPressed = false;               // the vertical direction went down this step
    bool confirm = false, cancel = false;       // the confirm / cancel button went down this step
    // Whether anything at all happened.
    bool any() const { return horizontalPressed || verticalPressed || confirm || cancel; }
};

// The confirm button of the menus (light punch) and the cancel one (heavy punch).
inline constexpr InputBits kMenuConfirm = input::kLightPunch;
inline constexpr InputBits kMenuCancel = input::kHeavyPunch;

// The move between two steps' controls (directions and buttons count when they go down).
MenuMove readMenuMove(InputBits previous, InputBits current);

// The selectable among `candidates` beside `from` in `direction` (x right, y up) on the screen:
// the nearest whose centre lies that way, favouring the same row or column; with `wrap`, when
// none lies that way, the farthest one on the other side. nullptr when there is none.
Selectable* findNeighbour(SceneObject* from, Vec3 direction, const std::vector<Ref<Selectable>>& candidates,
                          bool wrap);

}  // namespace fighting
}  // namespace vp
