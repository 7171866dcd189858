// The audio system: the backend, the global pause, and the counts the driver asks about. Sources
// advance in real time, so sound goes on at time scale 0 and while the app is paused, but not
// under the global audio pause.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace vp {

class AudioClip;
class AudioSource;

class AudioSystem {
public:
    // Starts with the silent backend and no pause.
    AudioSystem();
    ~AudioSystem();

    // Replaces the backend (the silent one by default); every voice of the old one stops. A
    // backend left waiting by setBackendWhenNeeded is forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Makes the backend `open` gives (nullptr: none, the present one stays) the backend as
    // setBackend does, but only once it is needed: just before the next voice starts or at
    // openPendingBackend(), whichever comes first. Until then the present backend plays on.
    void setBackendWhenNeeded(std::function<std::unique_ptr<AudioBackend>()> open);
    // Opens the backend setBackendWhenNeeded left waiting, if there is one.
    void openPendingBackend();
    // The backend voices play on.
    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    // The backend a new voice starts on: the one left waiting opens first.
    AudioBackend& backendToStart();

    // The global pause: while on, every source holds where it is (except those that ignore it).
    void setPaused(bool paused);
    // Whether the global pause is on.
    bool paused() const { return paused_; }

    // The mixer: sets the volume of group `group` (0..1, clamped; "" the master bus, which
    // scales every group) on the backend now and on any later backend. NaN is refused (logged).
    void setGroupVolume(std::string_view group, float volume);
    // The volume of `group` (1 when never set).
    float groupVolume(std::string_view group) const;

    // How many times the clip called `clipName` started playing on an enabled source in this run
    // (play and playOneShot both count).
    int playCount(std::string_view clipName) const;
    // Every clip name that started, with its count.
    const std::unordered_map<std::string, int>& playCounts() const { return counts_; }
    // The clip `source` sounds (AudioSource::playingClip), nullptr when silent or none.
    const AudioClip* playing(const AudioSource* source) const;
    // The name of that clip, "" when none.
    std::string playingName(const AudioSource* source) const;
    // Live sources (enabled, on active objects), in the order they came on.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    // Moves the backend on by `realDt` (unless paused) and syncs every live source.
    void update(double realDt);
    // Stops every voice, forgets counts, the pause and the group volumes (tests, a new run).
    void reset();

    // Counts a start of `clip` (sources call this).
    void noteStarted(const AudioClip& clip);
    // A source came on / went off (sources call these).
    void addSource(AudioSource* source);
    void removeSource(AudioSource* source);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::function<std::unique_ptr<AudioBackend>()> pending_;  // setBackendWhenNeeded's, until it opens
    bool paused_ = false;
    std::unordered_map<std::string, int> counts_;
    std::unordered_map<std::string, float> groups_;
    std::vector<AudioSource*> sources_;
};

// The process-wide audio system (never destroyed, so components may outlive static teardown).
AudioSystem& audio();
// Adds the audio system to the frame (Services phase: it runs while the app is paused too);
// safe to call again.
void installAudio();

}  // namespace vp
