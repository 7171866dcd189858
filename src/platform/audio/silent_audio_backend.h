// SilentAudioBackend: plays nothing and keeps time as a device would, so a headless run hears
// the same starts, ends and loops as a phone.
#pragma once

#include <unordered_map>

#include "platform/audio/audio_backend.h"

namespace vp {

class SilentAudioBackend : public AudioBackend {
public:
    VoiceId startVoice(const AudioClip& clip, const VoiceParams& params) override;
    void stopVoice(VoiceId voice) override { voices_.erase(voice); }
    void pauseVoice(VoiceId voice, bool paused) override;
    void setVoiceParams(VoiceId voice, const VoiceParams& params) override;
    bool voiceActive(VoiceId voice) const override { return voices_.count(voice) != 0; }
    double voiceTime(VoiceId voice) const override;
    void setPaused(bool paused) override { paused_ = paused; }
    void advance(double realDt) override;
    void stopAll() override { voices_.clear(); }
    size_t activeVoices() const override { return voices_.size(); }
    // The params a voice was last given (tests), or nullptr.
    const VoiceParams* params(VoiceId voice) const;

private:
    struct Voice {
        double length = 0;
        double time = 0;
        bool held = false;
        VoiceParams params;
    };
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace vp
