/*
 * Links the slider on its own object to one of the two volumes. On enable the stored value goes to
 * the slider; after that, slider changes go through `changed` to the sound manager. `token_`
 * identifies the listener, with 0 meaning none is registered.
 */
#include "shell/volume_slider.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"

namespace vorthane {

void VolumeSlider::onEnable() {
    volumeSlider = object()->getComponent<vp::Slider>();
    vp::Slider* slider = volumeSlider.get();
    if (!slider) {
        vp::log::error("VolumeSlider: no slider on " + object()->name);
        return;
    }
    const bool music = sliderName == SliderName::MusicSlider;
    // Set without notifying and before the listener is added, so showing the stored value does not
    // send it back to be applied and stored again.
    slider->setValueWithoutNotify(vp::prefs().getFloat(music ? keys::kMusicVolume : keys::kSoundVolume));
    // The test for 0 keeps one listener per slider if this runs again before onDisable.
    if (token_ == 0) token_ = slider->addValueListener([this](float v) { changed(v); });
}

void VolumeSlider::onDisable() {
    // The listener captures `this`, so it must not outlive this object. The token is cleared even
    // when the slider is already gone.
    if (vp::Slider* slider = volumeSlider.get(); slider && token_ != 0) slider->removeValueListener(token_);
    token_ = 0;
}

void VolumeSlider::changed(float value) {
    SoundManager* sound = vp::instanceOr(SoundManager::Instance, "VolumeSlider", "volume not applied");
    if (!sound) return;
    if (sliderName == SliderName::MusicSlider) sound->setMusicSourceVolume(value);
    else sound->setSoundSourceVolume(value);
}

VP_REGISTER(SliderName) { type.VP_ENUM(SoundSlider).VP_ENUM(MusicSlider); }

VP_REGISTER(VolumeSlider) { type.base<vp::Behaviour>().VP_FIELD(sliderName).VP_FIELD(volumeSlider); }

}  // namespace vorthane
