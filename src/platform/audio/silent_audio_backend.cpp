/*
 * Each voice is an entry holding a clip length and a clock that only advance() moves. A voice is
 * active exactly while its entry exists, so calls with an unknown id change nothing and queries
 * for one give 0 or nullptr.
 */
#include "platform/audio/silent_audio_backend.h"

#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vp {

VoiceId SilentAudioBackend::startVoice(const AudioClip& clip, const VoiceParams& params) {
    VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    voices_[id] = Voice{clip.length(), 0, false, params};
    return id;
}

void SilentAudioBackend::pauseVoice(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.held = paused;
}

void SilentAudioBackend::setVoiceParams(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

double SilentAudioBackend::voiceTime(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.time;
}

const VoiceParams* SilentAudioBackend::params(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.params;
}

void SilentAudioBackend::advance(double realDt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(realDt > 0) || !std::isfinite(realDt)) return;
    std::vector<VoiceId> ended;
    for (auto& [id, v] : voices_) {
        if (v.held || (paused_ && !v.params.ignorePause)) continue;
        v.time += realDt * std::max(0.0f, v.params.pitch);
        if (v.time < v.length) continue;
        // The overshoot carries into the next round: a 1.2 s loop reaching 1.4 s resumes at 0.2 s.
        // A looping clip of zero length ends instead, since fmod by zero gives NaN.
        if (v.params.loop && v.length > 0) v.time = std::fmod(v.time, v.length);
        else ended.push_back(id);
    }
    // Erased after the walk because erasing inside the range-for would invalidate its iterator.
    for (VoiceId id : ended) voices_.erase(id);
}

}  // namespace vp
