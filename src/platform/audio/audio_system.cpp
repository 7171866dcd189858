/*
 * Owns the one backend that sources play on, and remembers what must survive a change of it: the
 * pause, the group volumes and the start counts. Sources add themselves while live and ask for the
 * backend here. Each frame update() moves the voices on and then lets the sources sync.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vp {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    // An explicit choice of backend cancels the one still waiting.
    pending_ = nullptr;
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    // Voices belong to the backend that started them: stop them there before it goes. Looping
    // sounds (music, ambience) carry on in the new one from their start; one-shots end here.
    std::vector<AudioSource*> snapshot = sources_;
    struct Carried {
        Ref<AudioSource> source;
        Ref<AudioClip> clip;
        bool held;  // by pause()
    };
    std::vector<Carried> carried;
    for (AudioSource* s : snapshot) {
        // Must be read before stop(), which clears the source's clip and pause flag.
        if (s->carriesOver()) carried.push_back({Ref<AudioSource>(s), Ref<AudioClip>(s->playingClip()), s->isPaused()});
        s->stop();
    }
    backend_->stopAll();
    backend_ = std::move(backend);
    // Pause and group volumes go in before the carried loops start, so these begin under the right
    // settings.
    backend_->setPaused(paused_);
    for (const auto& [group, volume] : groups_) backend_->setGroupVolume(group, volume);
    for (Carried& c : carried)
        if (AudioSource* source = c.source.get()) source->startOnNewBackend(c.clip, c.held);
}

void AudioSystem::setBackendWhenNeeded(std::function<std::unique_ptr<AudioBackend>()> open) {
    pending_ = std::move(open);
}

void AudioSystem::openPendingBackend() {
    if (!pending_) return;
    // Emptied before the call, so a nested request cannot open it twice and an `open` that gives
    // nullptr is not tried again. The local copy also keeps the function alive while setBackend()
    // clears `pending_`.
    auto open = std::exchange(pending_, nullptr);
    if (std::unique_ptr<AudioBackend> backend = open()) setBackend(std::move(backend));
}

AudioBackend& AudioSystem::backendToStart() {
    openPendingBackend();
    return *backend_;
}

void AudioSystem::setGroupVolume(std::string_view group, float volume) {
    if (!(volume == volume)) {
        log::error("Audio: refused a NaN volume for mixer group \"" + std::string(group) + "\"");
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Stored as well as sent, since setBackend() replays `groups_` to a later backend. A volume of
    // 1.5 is kept as 1.
    groups_[std::string(group)] = volume;
    backend_->setGroupVolume(group, volume);
}

float AudioSystem::groupVolume(std::string_view group) const {
    auto it = groups_.find(std::string(group));
    return it == groups_.end() ? 1.0f : it->second;
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    backend_->setPaused(paused);
}

int AudioSystem::playCount(std::string_view clipName) const {
    auto it = counts_.find(std::string(clipName));
    return it == counts_.end() ? 0 : it->second;
}

const AudioClip* AudioSystem::playing(const AudioSource* source) const {
    return source ? source->playingClip() : nullptr;
}

std::string AudioSystem::playingName(const AudioSource* source) const {
    return source ? source->playingClipName() : std::string();
}

void AudioSystem::update(double realDt) {
    // Advancing first lets sync() drop voices that ended in this very step.
    backend_->advance(realDt);
    // A snapshot by handle: nothing here should switch sources off, but stay safe if it does.
    std::vector<Ref<AudioSource>> snapshot(sources_.begin(), sources_.end());
    for (const Ref<AudioSource>& s : snapshot)
        if (AudioSource* source = s.get()) source->sync();
}

void AudioSystem::reset() {
    std::vector<AudioSource*> snapshot = sources_;
    for (AudioSource* s : snapshot) s->stop();
    backend_->stopAll();
    counts_.clear();
    // The backend is told group by group before the names are cleared; otherwise it would keep the
    // old volumes.
    for (const auto& [group, volume] : groups_) backend_->setGroupVolume(group, 1.0f);
    groups_.clear();
    setPaused(false);
}

void AudioSystem::noteStarted(const AudioClip& clip) { ++counts_[clip.name]; }

void AudioSystem::addSource(AudioSource* source) {
    // Adding twice leaves one entry, so a source is not synced twice a frame.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
    // Removing an absent source does nothing; the source's destructor needs this, as going off may
    // have removed it already.
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

AudioSystem& audio() {
    static AudioSystem* system = new AudioSystem;
    return *system;
}

void installAudio() {
    // Removing the old entry first keeps a repeated call from advancing the voices twice a frame.
    engine().removeSystem("audio");
    engine().addSystem(Phase::Services, "audio", [] { audio().update(engine().time().unscaledDeltaTime); });
}

}  // namespace vp
