/*
 * Makes a clip's PCM on first request and looks clips up by name in the synthesiser for the asset
 * loader.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <string>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

const std::vector<int16_t>& AudioClip::samples() const {
    // A clip built from ready samples has no `make_` and returns at once. Clearing `make_`
    // afterwards frees whatever it captured.
    std::call_once(made_, [this] {
        if (!make_) return;
        samples_ = make_();
        make_ = nullptr;
        // Negative values count as 0. With 100 frames of 2 channels 200 samples are expected, so
        // 150 made gain 50 zeros.
        const size_t expected = static_cast<size_t>(std::max<int64_t>(0, frames_) * std::max(0, channels));
        if (samples_.size() != expected) {
            log::error("Audio clip \"" + name + "\" made " + std::to_string(samples_.size()) + " samples, not " +
                       std::to_string(expected) + "; padded or cut to its length");
            samples_.resize(expected, 0);
        }
    });
    return samples_;
}

std::unique_ptr<Asset> loadAudioClipAsset(std::string_view name) {
    std::unique_ptr<AudioClip> clip = synth::make(name);
    if (!clip) {
        log::error("No audio clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return clip;
}

VP_REGISTER(AudioClip) {
    type.VP_FIELD(sampleRate).VP_FIELD(channels).VP_METHOD(length).VP_METHOD(frames).assetLoader<&loadAudioClipAsset>();
}

}  // namespace vp
