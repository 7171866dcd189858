// SdlAudioBackend: the sound device, through SDL2_mixer (bound when the device first opens).
// Each voice plays on its own mixer channel (one-shots overlap freely); clips become device-format
// chunks once and stay cached. Placed voices are panned and faded by the listener, which follows
// the main camera. Without a device (or SDL2_mixer) open() says so in one info line and returns
// false, and the silent backend stays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/handle.h"

struct Mix_Chunk;

namespace vp {
namespace window {
struct MixerLibrary;
}

// The left and right gains (0..1) of a voice after panning and distance.
struct StereoGain {
    float left = 1;
    float right = 1;
};

// How a sound at `source` reaches a listener at `listenerPosition` turned by `listenerRotation`
// (+X right, +Z forward): balanced towards the side it is on, full up to `minDistance`, fading
// linearly to silence at `maxDistance`; `spatialBlend` mixes flat (0) and placed (1).
StereoGain spatialGain(Vec3 source, Vec3 listenerPosition, Quat listenerRotation, float spatialBlend,
                       float minDistance, float maxDistance);

// Interleaved 16-bit PCM (`srcChannels` at `srcRate`) as `dstChannels` at `dstRate`, resampled
// linearly; mono spreads to every channel, many channels fold to mono by their average. Empty
// when a rate or channel count is not positive.
std::vector<int16_t> convertPcm(const std::vector<int16_t>& samples, int srcRate, int srcChannels, int dstRate,
                                int dstChannels);

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    // Closes the device.
    ~SdlAudioBackend() override;

    // Opens the device at 44100 Hz stereo; false, with one info line, when there is none.
    bool open();
    // Stops every voice, frees the cached chunks and closes the device; safe to call again.
    void close();
    // Whether the device is open.
    bool isOpen() const { return open_; }
    // The rate and channel count the device really runs at (0 while closed).
    int deviceRate() const { return rate_; }
    int deviceChannels() const { return channels_; }

    // Sets the volume (0..1, clamped) of the mixer group `group`; "" is the master bus, which
    // scales every group. Groups never set are at 1.
    void setGroupVolume(std::string_view group, float volume) override;
    // The volume of `group` (1 when never set).
    float groupVolume(std::string_view group) const;
    // Clips converted to chunks so far.
    size_t cachedClips() const { return chunks_.size(); }
    // The mixer channel `voice` plays on, -1 when it is gone (tests).
    int voiceChannel(VoiceId voice) const;
    // Where the listener is now.
    Vec3 listenerPosition() const { return listenerPosition_; }

    VoiceId startVoice(const AudioClip& clip, const VoiceParams& params) override;
    void stopVoice(VoiceId voice) override;
    void pauseVoice(VoiceId voice, bool paused) override;
    void setVoiceParams(VoiceId voice, const VoiceParams& params) override;
    bool voiceActive(VoiceId voice) const override;
    double voiceTime(VoiceId voice) const override;
    void setPaused(bool paused) override;
    void setListener(Vec3 position, Quat rotation) override;
    // Follows the main camera as listener, moves voice clocks on, forgets voices that ended and
    // the chunks of clips that are gone.
    void advance(double realDt) override;
    void stopAll() override;
    size_t activeVoices() const override;

private:
    struct Chunk {
        Ref<AudioClip> clip;         // reads null once the clip is gone: the entry is stale
        std::vector<uint8_t> bytes;  // device-format PCM the chunk points into
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        double length = 0;
        double time = 0;
        bool held = false;        // pauseVoice
        bool deviceHeld = false;  // what the mixer channel is told
        int appliedVolume = -1;
        int appliedLeft = -1;
        int appliedRight = -1;
        VoiceParams params;
    };

    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();
    void apply(Voice& voice);
    void reapEnded();
    void release(VoiceId id);

    const window::MixerLibrary* mix_ = nullptr;  // bound by open()
    bool open_ = false;
    int rate_ = 0;
    int channels_ = 0;
    uint16_t format_ = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;  // voice on each mixer channel, 0 when free
    std::unordered_map<std::string, float> groups_;
    VoiceId next_ = 1;
    bool paused_ = false;
    Vec3 listenerPosition_{0, 0, 0};
    Quat listenerRotation_{1, 0, 0, 0};
};

// Opens the sound device: its backend, or nullptr (after one info line) when there is none.
std::unique_ptr<SdlAudioBackend> openSdlAudio();
// Opens the sound device and makes it the audio system's backend; false (the silent backend
// stays) when there is no device.
bool installSdlAudio();

}  // namespace vp
