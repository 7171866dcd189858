// AudioClip: a sound as 16-bit PCM samples. Clips are assets made by name by the synthesiser
// (audio/synth.h); scene files name them as {"asset": "click"}.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/resources.h"

namespace vp {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
        : sampleRate(sampleRate), channels(channels), samples(std::move(samples)) {}

    int sampleRate = 22050;        // frames per second
    int channels = 1;              // interleaved channels in `samples`
    std::vector<int16_t> samples;  // interleaved PCM

    // Frames (samples per channel).
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Makes the clip `name` with the synthesiser; nullptr with an error line when it knows no such
// clip. The scene loader reaches it by {"asset": NAME}.
std::unique_ptr<Asset> loadAudioClipAsset(std::string_view name);

}  // namespace vp
