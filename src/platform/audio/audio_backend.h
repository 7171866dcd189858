// AudioBackend: where voices sound. The model (sources, counts, the global pause) lives in
// AudioSystem; a backend plays voices and reports how far each has got. SilentAudioBackend keeps
// time without a device (headless runs, tests); the device backend comes with the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace vp {

class AudioClip;

// A backend's name for one playing sound; 0 is never a voice.
using VoiceId = uint32_t;

// How a voice sounds; sent when it starts and again whenever its source changes.
struct VoiceParams {
    float volume = 1;          // 0..1, after the one-shot scale
    float pitch = 1;           // playback rate
    bool loop = false;
    bool mute = false;         // silent, but time goes on
    bool ignorePause = false;  // keeps going under the global pause (menu clicks)
    float spatialBlend = 0;    // 0: flat, 1: fully placed in the world
    float minDistance = 1;
    float maxDistance = 500;
    Vec3 position{0, 0, 0};    // world position of the source
    std::string mixerGroup;    // mixer bus name, empty for the master bus
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts `clip` from its beginning; returns the new voice (0 when it cannot play).
    virtual VoiceId startVoice(const AudioClip& clip, const VoiceParams& params) = 0;
    // Stops a voice; it is gone afterwards. Unknown voices are ignored.
    virtual void stopVoice(VoiceId voice) = 0;
    // Holds (true) or resumes (false) one voice.
    virtual void pauseVoice(VoiceId voice, bool paused) = 0;
    // Changes how a voice sounds.
    virtual void setVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
    // Whether the voice exists: started, not stopped, not run to its end (held ones count).
    virtual bool voiceActive(VoiceId voice) const = 0;
    // Seconds into the clip the voice has got (within the clip when looping); 0 when gone.
    virtual double voiceTime(VoiceId voice) const = 0;
    // Holds every voice (except those that ignore the pause) while true.
    virtual void setPaused(bool paused) = 0;
    // Where the listener is (the device backend pans and fades placed voices by it).
    virtual void setListener(Vec3 position, Quat rotation) { (void)position; (void)rotation; }
    // Moves every running voice on by `realDt` seconds; voices that do not loop end at the clip's end.
    virtual void advance(double realDt) = 0;
    // Stops every voice.
    virtual void stopAll() = 0;
    // Voices currently active.
    virtual size_t activeVoices() const = 0;
    // Sets the volume (0..1) of the mixer group `group` ("" the master bus, which scales every
    // group); a backend without a mixer ignores it (AudioSystem keeps the values).
    virtual void setGroupVolume(std::string_view group, float volume) { (void)group; (void)volume; }
};

}  // namespace vp
