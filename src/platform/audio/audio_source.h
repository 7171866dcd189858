// AudioSource: plays clips from a scene object: one main clip (play / pause / stop) and any
// number of overlapping one-shots. Only an enabled source on an active object plays; switching
// it off stops it.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vp {

class AudioSource : public Component {
public:
    // Stops its voices and leaves the audio system.
    ~AudioSource() override;

    Ref<AudioClip> clip;        // the main clip
    float volume = 1;           // 0..1 (values outside are clamped)
    float pitch = 1;            // playback rate, -3..3 (a rate of 0 or below holds the sound)
    bool loop = false;          // the main clip starts over at its end
    bool playOnAwake = true;    // plays `clip` each time the source comes on
    bool mute = false;          // silent, yet it plays and keeps time
    bool ignoreListenerPause = false;  // keeps playing under the global audio pause
    float spatialBlend = 0;     // 0: flat, 1: placed in the world (0..1, clamped)
    float minDistance = 1;      // full volume up to this distance
    float maxDistance = 500;    // quiet beyond this distance
    std::string mixerGroup;     // mixer bus name, empty for the master bus

    // Plays `clip` from its start (again, when it was playing or paused). Does nothing, and logs
    // nothing, on a disabled source, an inactive object or without a clip.
    void play();
    // Plays `shot` once over whatever plays, at volume x volumeScale; it does not loop and does
    // not change `clip`. An inactive or disabled source does nothing; no clip logs an error.
    void playOneShot(Ref<AudioClip> shot, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void stop();
    // Holds the main clip and one-shots where they are.
    void pause();
    // Goes on from where pause() held it.
    void unPause();
    // Whether anything of this source is sounding or due to (not held by pause()). The global
    // pause does not change it.
    bool isPlaying() const;
    // Whether pause() holds it.
    bool isPaused() const { return paused_ && hasVoices(); }
    // Seconds into the main clip (0 when it is not playing).
    double time() const;
    // Sets `volume`, clamped to 0..1.
    void setVolume(float v);
    // The clip sounding: the main clip while it plays, else the latest one-shot still playing,
    // else nullptr.
    AudioClip* playingClip() const;
    // The name of playingClip(), "" when none.
    std::string playingClipName() const;

    // Sends changed fields to the backend and forgets voices that ended (the audio system calls
    // this every frame).
    void sync();
    // (The audio system, as it changes backend.) Whether a looping main clip sounds now, paused
    // or not: such a sound is carried over to the next backend.
    bool carriesOver() const;
    // (The audio system, once the new backend is in.) Starts `main` (the main clip it had) again
    // there, held if it was held; one-shots are not carried.
    void startOnNewBackend(Ref<AudioClip> main, bool held);

protected:
    void liveChanged(bool nowLive) override;

private:
    struct Shot {
        VoiceId voice;
        Ref<AudioClip> clip;
        float volumeScale;
        bool held;
    };
    bool hasVoices() const;
    VoiceParams params(float volumeScale) const;
    void clampFields();

    VoiceId main_ = 0;
    Ref<AudioClip> mainClip_;
    std::vector<Shot> shots_;
    bool paused_ = false;
};

}  // namespace vp
