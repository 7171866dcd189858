/*
 * Refills a gauge frame by frame while its button is not interactable, then hands the button back.
 */
#include "story/level/combo_gauge_refill.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"
#include "story/level/ui_manager.h"

namespace vorthane {

void ComboGaugeRefill::start() {
    if (UIManager* ui = UIManager::Instance.get()) {
        if (!comboButton) comboButton = ui->comboButton;
        if (!comboFillerImage) comboFillerImage = ui->comboFillerImage;
    }
}

void ComboGaugeRefill::update() {
    vp::Button* button = comboButton.get();
    vp::Image* gauge = comboFillerImage.get();
    if (!button || !gauge || button->interactable) return;
    // With refillSeconds 4 and a 0.02 s frame the step is 0.005, so about 200 frames fill an empty
    // gauge; a value of 0 or less fills it in one frame.
    const float step = refillSeconds > 0 ? static_cast<float>(vp::engine().time().deltaTime) / refillSeconds : 1.0f;
    const float fill = std::min(1.0f, gauge->fillAmount + step);
    gauge->setFillAmount(fill);
    if (fill >= 1.0f) button->interactable = true;
}

VP_REGISTER(ComboGaugeRefill) {
    type.base<vp::Behaviour>().VP_FIELD(comboButton).VP_FIELD(comboFillerImage).VP_FIELD(refillSeconds);
}

}  // namespace vorthane
