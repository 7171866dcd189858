// VolumeSlider: binds the settings slider on its object to the music or the sound-effect volume
// of the sound manager, which applies the value to the mixer and stores it.
#pragma once

#include <cstdint>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/slider.h"

namespace vorthane {

// Which volume a slider sets.
enum class SliderName : uint8_t { SoundSlider = 0, MusicSlider = 1 };

class VolumeSlider : public vp::Behaviour {
public:
    // The volume this slider sets.
    SliderName sliderName = SliderName::SoundSlider;
    // The slider on the same object (found when enabled).
    vp::Ref<vp::Slider> volumeSlider;

    // Shows the stored volume (0 when none) and from then on sends every change to the sound manager.
    void onEnable() override;
    // Stops listening to the slider.
    void onDisable() override;

private:
    void changed(float value);
    int token_ = 0;
};

}  // namespace vorthane
