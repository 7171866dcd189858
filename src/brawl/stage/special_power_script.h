// SpecialPowerScript: the special-power button — five uses, a four-second rest after each, the
// refill offer once they are spent.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class SpecialPowerScript : public vp::Behaviour {
public:
    int Count = 1;                              // uses counter: above 5 the button goes
    vp::Ref<vp::SceneObject> AskSpecialPower;   // the refill offer
    vp::Ref<vp::SceneObject> FillAmountImage;   // the rest gauge
    vp::Ref<vp::SceneObject> Player;            // the player (its combat says grounded)
    int PowerLeft = 5;                          // uses left
    vp::Ref<vp::Text> PowerLeftString;          // shows PowerLeft

    // Shows the uses left.
    void start() override;
    // A press: only on the ground; the rest, the count, the refill offer after the fifth.
    void ClickCount();
    // The rest is over: the gauge full, the button back.
    void OrignalFill();
    // Shows the refill offer.
    void AskSpecialPowerFunction();

private:
    void setButtons(bool on);
    void show();
};

}  // namespace vorthane
