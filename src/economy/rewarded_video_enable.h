// RewardedVideoEnable: the story time-up panel's second chance. The panel shows the time or the
// health offer; the rewarded video restores what ran out.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class RewardedVideoEnable : public vp::Behaviour {
public:
    // Shows imgTime when no time is left, else imgHealth.
    void onEnable() override;

    // The reward: no time left -> 500 s and the countdown again; no health left -> alarm off,
    // doors open, +300 health; then only the play HUD, the rewarded flag and time scale 1.
    // Uses only the story singletons, so it needs no object of its own.
    static void GiveReward();
};

}  // namespace vorthane
