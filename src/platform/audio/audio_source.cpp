/*
 * Turns a component's fields and play calls into backend voices, and keeps the ids of the main
 * voice and the one-shots. A voice is started with a snapshot of the fields; later edits reach it
 * when sync() sends them again. Ids may outlive their voices until that sync(), so queries ask the
 * backend whether a voice is still active. Starting goes through backendToStart(), which can swap
 * the backend and reset this source's voices on the way, while everything else uses the present
 * backend.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
float clampRange(float v, float lo, float hi, float fallback) {
    // std::clamp would hand a NaN through, as both of its comparisons are false.
    if (!(v == v)) return fallback;  // NaN
    return std::clamp(v, lo, hi);
}
}  // namespace

AudioSource::~AudioSource() {
    if (hasVoices()) stop();
    audio().removeSource(this);
}

void AudioSource::liveChanged(bool nowLive) {
    if (nowLive) {
        // Registers before playing, so a backend swap set off by play() already finds this source
        // in the list.
        audio().addSource(this);
        if (playOnAwake && clip) play();
    } else {
        stop();
        audio().removeSource(this);
    }
}

void AudioSource::clampFields() {
    volume = clampRange(volume, 0, 1, 1);
    spatialBlend = clampRange(spatialBlend, 0, 1, 0);
    pitch = clampRange(pitch, -3, 3, 1);
}

VoiceParams AudioSource::params(float volumeScale) const {
    VoiceParams p;
    // The product is clamped, so a scale can lift a quiet source but not pass full volume: 0.5 x 3
    // gives 1. A negative or NaN scale gives silence.
    p.volume = std::clamp(volume * std::max(0.0f, volumeScale), 0.0f, 1.0f);
    p.pitch = pitch;
    p.loop = loop;
    p.mute = mute;
    p.ignorePause = ignoreListenerPause;
    p.spatialBlend = spatialBlend;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    if (object()) p.position = transform().position();
    p.mixerGroup = mixerGroup;
    return p;
}

void AudioSource::play() {
    if (!live()) return;
    AudioClip* c = clip.get();
    if (!c) return;
    // Fetch the backend before reading `main_`: opening a waiting one calls stop() here and may
    // restart a looping clip, so only afterwards does `main_` hold an id of the backend in use.
    AudioBackend& backend = audio().backendToStart();
    if (main_) backend.stopVoice(main_);
    clampFields();
    main_ = backend.startVoice(*c, params(1));
    mainClip_ = c;
    // The pause covers the whole source, so restarting the main clip also releases the one-shots
    // held with it.
    if (paused_)
        for (Shot& s : shots_) {
            backend.pauseVoice(s.voice, false);
            s.held = false;
        }
    paused_ = false;
    audio().noteStarted(*c);
}

void AudioSource::playOneShot(Ref<AudioClip> shot, float volumeScale) {
    if (!live()) return;
    AudioClip* c = shot.get();
    if (!c) {
        log::error("AudioSource on \"" + object()->name + "\": playOneShot without a clip");
        return;
    }
    clampFields();
    VoiceParams p = params(volumeScale);
    // params() copies the main clip's `loop`, which would keep a one-shot from ending.
    p.loop = false;
    VoiceId v = audio().backendToStart().startVoice(*c, p);
    // A new shot is not held even while `paused_` is set, so it sounds over a paused main clip. It
    // is stored only after backendToStart(), whose swap may clear `shots_`.
    if (v) shots_.push_back(Shot{v, c, volumeScale, false});
    audio().noteStarted(*c);
}

bool AudioSource::carriesOver() const {
    return live() && main_ && mainClip_ && loop && audio().backend().voiceActive(main_);
}

void AudioSource::startOnNewBackend(Ref<AudioClip> main, bool held) {
    AudioClip* c = main.get();
    if (!live() || !c) return;
    AudioBackend& backend = audio().backend();
    clampFields();
    // Starts directly on the backend just installed and skips noteStarted(), so a carried loop is
    // not counted as another play.
    main_ = backend.startVoice(*c, params(1));
    mainClip_ = c;
    if (held) backend.pauseVoice(main_, true);
    paused_ = held;
}

void AudioSource::stop() {
    AudioBackend& backend = audio().backend();
    if (main_) backend.stopVoice(main_);
    for (const Shot& s : shots_) backend.stopVoice(s.voice);
    main_ = 0;
    mainClip_ = nullptr;
    shots_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    // A source with nothing active does not become paused.
    if (!hasVoices()) return;
    AudioBackend& backend = audio().backend();
    if (main_) backend.pauseVoice(main_, true);
    for (Shot& s : shots_) {
        backend.pauseVoice(s.voice, true);
        s.held = true;
    }
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    AudioBackend& backend = audio().backend();
    if (main_) backend.pauseVoice(main_, false);
    for (Shot& s : shots_) {
        backend.pauseVoice(s.voice, false);
        s.held = false;
    }
    paused_ = false;
}

bool AudioSource::hasVoices() const {
    const AudioBackend& backend = audio().backend();
    if (main_ && backend.voiceActive(main_)) return true;
    for (const Shot& s : shots_)
        if (backend.voiceActive(s.voice)) return true;
    return false;
}

bool AudioSource::isPlaying() const {
    const AudioBackend& backend = audio().backend();
    if (main_ && !paused_ && backend.voiceActive(main_)) return true;
    for (const Shot& s : shots_)
        if (!s.held && backend.voiceActive(s.voice)) return true;
    return false;
}

double AudioSource::time() const { return main_ ? audio().backend().voiceTime(main_) : 0; }

// NaN keeps the present volume. Running voices hear the change at the next sync().
void AudioSource::setVolume(float v) { volume = clampRange(v, 0, 1, volume); }

AudioClip* AudioSource::playingClip() const {
    // Held voices count too. The clip comes from `mainClip_`, not `clip`, which may have been
    // reassigned since play().
    const AudioBackend& backend = audio().backend();
    if (main_ && backend.voiceActive(main_)) return mainClip_.get();
    for (auto it = shots_.rbegin(); it != shots_.rend(); ++it)
        if (backend.voiceActive(it->voice)) return it->clip.get();
    return nullptr;
}

std::string AudioSource::playingClipName() const {
    AudioClip* c = playingClip();
    return c ? c->name : std::string();
}

void AudioSource::sync() {
    AudioBackend& backend = audio().backend();
    clampFields();
    // Ended voices go first, so parameters are sent only to active ones.
    if (main_ && !backend.voiceActive(main_)) {
        main_ = 0;
        mainClip_ = nullptr;
    }
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [&](const Shot& s) { return !backend.voiceActive(s.voice); }),
                 shots_.end());
    // With nothing left to hold, the pause lapses.
    if (!main_ && shots_.empty()) {
        paused_ = false;
        return;
    }
    if (main_) backend.setVoiceParams(main_, params(1));
    for (const Shot& s : shots_) {
        // Each shot keeps its own scale on top of the current volume: volume 0.8 with scale 0.5
        // sends 0.4.
        VoiceParams p = params(s.volumeScale);
        p.loop = false;
        backend.setVoiceParams(s.voice, p);
    }
}

VP_REGISTER(AudioSource) {
    type.base<Component>()
        .VP_FIELD(clip).VP_FIELD(volume).VP_FIELD(pitch).VP_FIELD(loop).VP_FIELD(playOnAwake).VP_FIELD(mute)
        .VP_FIELD(ignoreListenerPause).VP_FIELD(spatialBlend).VP_FIELD(minDistance).VP_FIELD(maxDistance)
        .VP_FIELD(mixerGroup)
        .VP_METHOD(play).VP_METHOD(playOneShot).VP_METHOD(stop).VP_METHOD(pause).VP_METHOD(unPause)
        .VP_METHOD(isPlaying).VP_METHOD(isPaused).VP_METHOD(time).VP_METHOD(setVolume).VP_METHOD(playingClipName);
}

}  // namespace vp
