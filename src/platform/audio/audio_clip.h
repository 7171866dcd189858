// AudioClip: a sound as 16-bit PCM samples. Clips are assets made by name by the synthesiser
// (audio/synth.h); scene files name them as {"asset": "click"}.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/scene/resources.h"

namespace vp {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
        : sampleRate(sampleRate), channels(channels),
          frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0), samples_(std::move(samples)) {}
    // A clip of `frames` frames whose samples `make` produces the first time they are asked for,
    // so a clip that is loaded but never heard (every clip of a headless run) costs nothing.
    AudioClip(int sampleRate, int channels, int64_t frames, std::function<std::vector<int16_t>()> make)
        : sampleRate(sampleRate), channels(channels), frames_(frames), make_(std::move(make)) {}

    int sampleRate = 22050;        // frames per second
    int channels = 1;              // interleaved channels in `samples()`

    // The interleaved PCM, frames() * channels of them (made on the first call of a lazy clip).
    const std::vector<int16_t>& samples() const;
    // Frames (samples per channel).
    int64_t frames() const { return frames_; }
    // Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }

private:
    int64_t frames_ = 0;
    mutable std::once_flag made_;
    mutable std::function<std::vector<int16_t>()> make_;
    mutable std::vector<int16_t> samples_;
};

// Makes the clip `name` with the synthesiser; nullptr with an error line when it knows no such
// clip. The scene loader reaches it by {"asset": NAME}.
std::unique_ptr<Asset> loadAudioClipAsset(std::string_view name);

}  // namespace vp
