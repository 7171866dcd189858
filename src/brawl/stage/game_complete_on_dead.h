// GameCompleteOnDead: the stage completion of the secret mode — the rewarded-interstitial offer,
// then cash, the next stage, the stage-complete panel, the banner and the event. One for the run.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class GameCompleteOnDead : public vp::Behaviour {
public:
    // The one of the run (it outlives scene loads).
    static inline vp::Ref<GameCompleteOnDead> Instance;
    vp::Ref<vp::SceneObject> HandPointerr;  // carries the pointing-hand hint

    // The first one stands on its own and stays; a later one removes its own object.
    void awake() override;
    void onDestroy() override;
    // The saved stage and wave.
    void start() override;
    // The rewarded-interstitial offer; the completion 1 s later.
    void activeRewardedInterstitial();
    // The completion: paid once per stage played.
    void LevelComplete();
    // The stage read at start (tests).
    int posNum() const { return PosNum_; }

private:
    int PosNum_ = 0;
    int currentWave_ = 0;
    int paidScene_ = -1;  // the scene the last completion paid for
};

}  // namespace vorthane
