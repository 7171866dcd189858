// fightFirebaseEvents: sits on a fight panel (battle start, victory, defeat) and, when the panel
// opens, logs the stage's analytics event; a victory pays 200 cash and opens the next stage.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class fightFirebaseEvents : public vp::Behaviour {
public:
    // The registered instance (the first one).
    static inline vp::Ref<fightFirebaseEvents> Instance;

    // Which panel this is on: victory, defeat, battle start.
    bool IsWin = false, IsFail = false, IsStart = false;
    // Shows the cash.
    vp::Ref<vp::Text> CashText;
    // The stage read when enabled.
    int CurrentLevel = 0;

    // The first instance becomes Instance; a later copy of the same panel removes its own object.
    void awake() override;
    void onDestroy() override;
    // Panel bookkeeping: events, and on a victory the cash and the next stage.
    void onEnable() override;
    // After the cash offer's reward: the cash text shows "Cash" again (arcade mode).
    void Reward_On_Interstitial_ArcadeMode();

private:
    bool duplicate_ = false;
};

}  // namespace vorthane
