// RewardedInterPanel: the cash offer after a completed level or stage. A rewarded video pays
// 200 cash; the decline button appears after a short count.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class RewardedInterPanel : public vp::Behaviour {
public:
    // The offer's message.
    vp::Ref<vp::Text> msg;
    // Seconds before the decline button appears (4 at first, 5 after a full count).
    int i = 4;
    // The decline button.
    vp::Ref<vp::SceneObject> NoThanks;

    // Hides NoThanks and starts the count.
    void onEnable() override;

    // Asks the ads manager for a rewarded video that pays through Reward.
    void ThousandCoins();
    // The video's reward: "Cash" + 200, the mode's cash text refreshed, i = 5.
    void Reward();
    // i = 5, an interstitial, and the panel closes.
    void Nothanks();

private:
    vp::Routine count();
};

}  // namespace vorthane
