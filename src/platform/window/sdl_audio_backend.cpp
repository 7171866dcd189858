/*
 * Plays clips through SDL2_mixer, giving each voice a mixer channel of its own. startVoice takes a
 * cached device-format chunk from chunkFor and a channel from freeChannel, then apply turns the
 * voice's parameters, group volumes, pause state and listener into mixer calls; later changes go
 * through apply again. voices_ and channelOwner_ describe the same pairing from both sides, so a
 * voice is dropped through release, or both are cleared together. Voices exist only between a
 * successful open and close, and advance has to run regularly, because it moves the clocks, ends
 * voices and drops stale chunks.
 */
#include "platform/window/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/window/mixer_library.h"

namespace vp {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 512;

// NaN is the one value that differs from itself, so it takes the fallback; infinities clamp to 0
// or 1.
float clamp01(float v, float fallback) { return v == v ? std::clamp(v, 0.0f, 1.0f) : fallback; }

}  // namespace

StereoGain spatialGain(Vec3 source, Vec3 listenerPosition, Quat listenerRotation, float spatialBlend,
                       float minDistance, float maxDistance) {
    // A NaN blend counts as flat, and a flat sound returns full gain on both sides without looking
    // at positions.
    float blend = clamp01(spatialBlend, 0);
    if (blend == 0) return {};
    // The inverse rotation moves the offset into the listener's own axes, so rel.x says how far to
    // the right the source lies, whichever way the listener faces.
    Vec3 rel = glm::inverse(listenerRotation) * (source - listenerPosition);
    float distance = glm::length(rel);
    if (!std::isfinite(distance)) return {};

    float fade = 1;
    if (distance > minDistance) {
        float range = maxDistance - minDistance;
        // With min 1 and max 11, a source at distance 6 gets 1 - 5/10 = 0.5. When max is not above
        // min the division is skipped and the sound cuts to silence just past min.
        fade = range > 0 ? std::clamp(1 - (distance - minDistance) / range, 0.0f, 1.0f) : 0.0f;
    }
    // A source on top of the listener has no direction, so it stays centred instead of dividing by
    // nearly zero.
    float pan = distance > 1e-6f ? std::clamp(rel.x / distance, -1.0f, 1.0f) : 0.0f;
    float left = pan > 0 ? 1 - pan : 1;
    float right = pan < 0 ? 1 + pan : 1;
    // Panning only lowers the far side. With pan 0.5, fade 0.5 and blend 0.5, left is 0.5 + 0.5 *
    // 0.5 * 0.5 = 0.625 and right is 0.5 + 0.5 * 0.5 = 0.75.
    return {(1 - blend) + blend * fade * left, (1 - blend) + blend * fade * right};
}

std::vector<int16_t> convertPcm(const std::vector<int16_t>& samples, int srcRate, int srcChannels, int dstRate,
                                int dstChannels) {
    if (srcRate <= 0 || srcChannels <= 0 || dstRate <= 0 || dstChannels <= 0) return {};
    // The division drops an incomplete last frame, so reads by whole frames stay inside the
    // samples.
    const int64_t frames = static_cast<int64_t>(samples.size()) / srcChannels;
    if (frames == 0) return {};
    // One source frame at a time in the output's channel layout.
    auto sample = [&](int64_t frame, int channel) -> float {
        const int16_t* f = samples.data() + frame * srcChannels;
        if (srcChannels == dstChannels) return f[channel];
        if (srcChannels == 1) return f[0];
        if (dstChannels == 1) {
            float sum = 0;
            for (int c = 0; c < srcChannels; ++c) sum += f[c];
            return sum / srcChannels;
        }
        // Reached with several channels on both sides but in different numbers: output channels
        // wrap round the source's, so from stereo, output channel 2 repeats channel 0.
        return f[channel % srcChannels];
    };
    // At least one frame comes out, so a very short clip does not round away to nothing when the
    // rate drops.
    const int64_t outFrames = std::max<int64_t>(1, std::llround(static_cast<double>(frames) * dstRate / srcRate));
    std::vector<int16_t> out(static_cast<size_t>(outFrames * dstChannels));
    const double step = static_cast<double>(srcRate) / dstRate;
    for (int64_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        int64_t a = std::min<int64_t>(static_cast<int64_t>(pos), frames - 1);
        // The neighbour is held at the last frame, so the tail repeats it rather than reading past
        // the end. Mono 0, 100 at 22050 Hz becomes 0, 50, 100, 100 at 44100 Hz.
        int64_t b = std::min<int64_t>(a + 1, frames - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < dstChannels; ++c) {
            float v = sample(a, c) + (sample(b, c) - sample(a, c)) * t;
            out[static_cast<size_t>(i * dstChannels + c)] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
        }
    }
    return out;
}

SdlAudioBackend::~SdlAudioBackend() { close(); }

// Each failure leaves open_ false, which makes close and startVoice do nothing, and a later call
// may try again.
bool SdlAudioBackend::open() {
    if (open_) return true;
    mix_ = window::mixerLibrary();
    if (!mix_) {
        log::info("Sound: " + window::mixerLibraryError() + ", playing silently");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info(std::string("Sound: no audio device (") + SDL_GetError() + "), playing silently");
        return false;
    }
    if (mix_->openAudio(kDeviceRate, MIX_DEFAULT_FORMAT, kDeviceChannels, kChunkFrames) != 0) {
        log::info(std::string("Sound: the audio device does not open (") + SDL_GetError() + "), playing silently");
        // Balances the SDL_InitSubSystem above, since close returns early when open_ is false and
        // would not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate, format or channel count than requested, and chunks are
    // played raw, so chunkFor has to convert to these values.
    mix_->querySpec(&rate, &format, &channels);
    rate_ = rate;
    channels_ = channels;
    format_ = format;
    // Sized by the count the mixer reports, so an index into channelOwner_ is also a mixer channel
    // number.
    channelOwner_.assign(static_cast<size_t>(mix_->allocateChannels(kFirstChannels)), 0);
    open_ = true;
    return true;
}

void SdlAudioBackend::close() {
    if (!open_) return;
    // Channels halt first, then chunks are freed, then their byte buffers go with chunks_, and the
    // device closes last; the mixer must not read a buffer that is gone. Group volumes, the pause
    // flag and the listener survive for a later open.
    mix_->haltChannel(-1);
    voices_.clear();
    for (auto& [clip, c] : chunks_) mix_->freeChunk(c.chunk);
    chunks_.clear();
    channelOwner_.clear();
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    rate_ = channels_ = 0;
    format_ = 0;
}

void SdlAudioBackend::setGroupVolume(std::string_view group, float volume) {
    // NaN is ignored and the old volume stays; std::clamp would let it through.
    if (!(volume == volume)) return;
    groups_[std::string(group)] = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [id, v] : voices_) apply(v);
}

float SdlAudioBackend::groupVolume(std::string_view group) const {
    auto it = groups_.find(std::string(group));
    return it == groups_.end() ? 1.0f : it->second;
}

int SdlAudioBackend::voiceChannel(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) {
        // The map key is only an address, which a new clip can reuse after the old one is
        // destroyed. The handle reads null in that case, so the comparison tells a live entry from
        // a stale one.
        if (it->second.clip.get() == &clip) return it->second.chunk;
        // A gone clip's chunk under a new clip at the same address; freeing it halts its channels.
        mix_->freeChunk(it->second.chunk);
        chunks_.erase(it);
        // Voices on the channels just halted have ended, and forgetting them now returns their
        // channels before startVoice looks for one.
        reapEnded();
    }
    std::vector<int16_t> pcm = convertPcm(clip.samples(), clip.sampleRate, clip.channels, rate_, channels_);
    if (pcm.empty()) return nullptr;
    Chunk entry;
    entry.clip = const_cast<AudioClip*>(&clip);
    entry.bytes.resize(pcm.size() * sizeof(int16_t));
    std::memcpy(entry.bytes.data(), pcm.data(), entry.bytes.size());
    // convertPcm yields native-endian 16-bit samples; any other device format needs a second pass
    // through SDL.
    if (format_ != AUDIO_S16SYS) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels_), rate_, format_,
                              static_cast<Uint8>(channels_), rate_) < 0) {
            log::error("Sound: cannot convert \"" + clip.name + "\" to the device format: " + SDL_GetError());
            return nullptr;
        }
        cvt.len = static_cast<int>(entry.bytes.size());
        // SDL converts in place and may need len_mult times the input size on the way, so the
        // buffer grows before its address is taken. The result is cut to len_cvt afterwards.
        entry.bytes.resize(entry.bytes.size() * static_cast<size_t>(std::max(1, cvt.len_mult)));
        cvt.buf = entry.bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            log::error("Sound: cannot convert \"" + clip.name + "\" to the device format: " + SDL_GetError());
            return nullptr;
        }
        entry.bytes.resize(static_cast<size_t>(cvt.len_cvt));
    }
    // The chunk points into these bytes without copying them, so they have to live in the cache
    // entry for as long as the chunk does.
    entry.chunk = mix_->quickLoadRaw(entry.bytes.data(), static_cast<Uint32>(entry.bytes.size()));
    if (!entry.chunk) {
        log::error("Sound: cannot make a chunk of \"" + clip.name + "\": " + SDL_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    chunks_.emplace(&clip, std::move(entry));  // the bytes' buffer moves with them, unchanged
    return chunk;
}

// A channel is free only if no voice owns it and the mixer is not playing it. When none is, the
// pool doubles, 32, 64, 128 up to 512, and the first new channel is returned; -1 means the limit
// is reached or the mixer gave no more.
int SdlAudioBackend::freeChannel() {
    for (size_t i = 0; i < channelOwner_.size(); ++i)
        if (channelOwner_[i] == 0 && !mix_->playing(static_cast<int>(i))) return static_cast<int>(i);
    if (channelOwner_.size() >= static_cast<size_t>(kMostChannels)) return -1;
    size_t first = channelOwner_.size();
    int now = mix_->allocateChannels(static_cast<int>(std::max<size_t>(kFirstChannels, first * 2)));
    channelOwner_.resize(static_cast<size_t>(now), 0);
    return static_cast<size_t>(now) > first ? static_cast<int>(first) : -1;
}

VoiceId SdlAudioBackend::startVoice(const AudioClip& clip, const VoiceParams& params) {
    if (!open_) return 0;
    // Returns the channels of sounds that finished since the last advance, so they can be reused
    // before the pool grows.
    reapEnded();
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    int channel = freeChannel();
    if (channel < 0) {
        log::error("Sound: every mixer channel is busy; \"" + clip.name + "\" does not play");
        return 0;
    }
    Voice v;
    v.channel = channel;
    v.length = clip.length();
    v.params = params;
    // Volume and panning go on before the channel starts, so its first samples sound right.
    mix_->unregisterAllEffects(channel);
    apply(v);
    if (mix_->playChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        log::error("Sound: \"" + clip.name + "\" does not play: " + SDL_GetError());
        // Nothing needs undoing here: the channel gets an owner and the voice an entry only after
        // playback has started.
        return 0;
    }
    // playChannel starts the channel unpaused, so the pause that apply asked for has to be sent
    // once more.
    if (v.deviceHeld) mix_->pause(channel);
    VoiceId id = next_++;
    // Id 0 means both "no voice" to callers and "free" in channelOwner_, so the counter skips it
    // when it wraps.
    if (next_ == 0) next_ = 1;
    channelOwner_[static_cast<size_t>(channel)] = id;
    voices_.emplace(id, v);
    return id;
}

void SdlAudioBackend::apply(Voice& v) {
    const VoiceParams& p = v.params;
    float gain = p.mute ? 0.0f : clamp01(p.volume, 1) * groupVolume(p.mixerGroup);
    // The master volume scales named groups only here; a voice in the "" group already has it from
    // the line above, so it is not applied twice.
    if (!p.mixerGroup.empty()) gain *= groupVolume("");
    StereoGain s = spatialGain(p.position, listenerPosition_, listenerRotation_, p.spatialBlend, p.minDistance,
                               p.maxDistance);
    // A mono device cannot pan: the distance fade goes into the channel volume instead.
    if (channels_ < 2) gain *= (s.left + s.right) / 2;
    int volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
    // The applied values start at -1, which no computed value equals, so the first call sends
    // everything and later ones send only changes. A gain of 0.5 becomes volume 64 of 128.
    if (volume != v.appliedVolume) {
        mix_->volume(v.channel, volume);
        v.appliedVolume = volume;
    }
    int left = static_cast<int>(std::lround(s.left * 255)), right = static_cast<int>(std::lround(s.right * 255));
    if (channels_ >= 2 && (left != v.appliedLeft || right != v.appliedRight)) {
        mix_->setPanning(v.channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
        v.appliedLeft = left;
        v.appliedRight = right;
    }
    // A rate of 0 or below holds the sound, as the silent backend does.
    bool hold = v.held || (paused_ && !p.ignorePause) || !(p.pitch > 0);
    // The user's pause, the global pause and the pitch are merged into one state, so lifting one
    // of them does not resume a voice that another still holds.
    if (hold != v.deviceHeld) {
        if (hold) mix_->pause(v.channel);
        else mix_->resume(v.channel);
        v.deviceHeld = hold;
    }
}

void SdlAudioBackend::release(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    size_t channel = static_cast<size_t>(it->second.channel);
    // The owner check keeps the channel from being marked free if it now belongs to another voice.
    if (channel < channelOwner_.size() && channelOwner_[channel] == id) channelOwner_[channel] = 0;
    voices_.erase(it);
}

void SdlAudioBackend::reapEnded() {
    // Ids are collected first because release erases from voices_, which would invalidate the
    // loop's iterator. Paused channels still count as playing, so held voices are kept.
    std::vector<VoiceId> ended;
    for (const auto& [id, v] : voices_)
        if (!mix_->playing(v.channel)) ended.push_back(id);
    for (VoiceId id : ended) release(id);
}

void SdlAudioBackend::stopVoice(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The halt comes before release, which forgets the channel number.
    mix_->haltChannel(it->second.channel);
    release(voice);
}

void SdlAudioBackend::pauseVoice(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.held = paused;
        apply(it->second);
    }
}

void SdlAudioBackend::setVoiceParams(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.params = params;
        apply(it->second);
    }
}

bool SdlAudioBackend::voiceActive(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && mix_->playing(it->second.channel);
}

double SdlAudioBackend::voiceTime(VoiceId voice) const {
    auto it = voices_.find(voice);
    // The time comes from the clock that advance keeps, not from the mixer, so it changes only
    // once per advance.
    return it == voices_.end() ? 0 : it->second.time;
}

void SdlAudioBackend::setPaused(bool paused) {
    paused_ = paused;
    for (auto& [id, v] : voices_) apply(v);
}

void SdlAudioBackend::setListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    for (auto& [id, v] : voices_)
        if (v.params.spatialBlend > 0) apply(v);
}

void SdlAudioBackend::advance(double realDt) {
    // Without a main camera the listener stays where it was last set.
    if (Camera* camera = Camera::main()) setListener(camera->transform().position(), camera->transform().rotation());
    // Chunks of clips that are gone go with them (freeing a chunk halts what still plays it).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip) {
            ++it;
            continue;
        }
        mix_->freeChunk(it->second.chunk);
        it = chunks_.erase(it);
    }
    reapEnded();
    // Checked after the listener and cleanup work, so a frame with zero, negative, NaN or infinite
    // time still does those but moves no clock.
    if (!(realDt > 0) || !std::isfinite(realDt)) return;
    std::vector<VoiceId> ended;
    for (auto& [id, v] : voices_) {
        if (v.deviceHeld) continue;
        v.time += realDt;
        if (v.time < v.length) continue;
        // A voice told to stop looping ends at the end of the pass it is in.
        if (v.params.loop && v.length > 0) v.time = std::fmod(v.time, v.length);
        else ended.push_back(id);
    }
    for (VoiceId id : ended) stopVoice(id);
}

void SdlAudioBackend::stopAll() {
    for (const auto& [id, v] : voices_) mix_->haltChannel(v.channel);
    voices_.clear();
    // Ownership is cleared along with the voices, or the channels would stay taken by ids that no
    // longer exist.
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

size_t SdlAudioBackend::activeVoices() const {
    size_t n = 0;
    for (const auto& [id, v] : voices_)
        if (mix_->playing(v.channel)) ++n;
    return n;
}

std::unique_ptr<SdlAudioBackend> openSdlAudio() {
    auto backend = std::make_unique<SdlAudioBackend>();
    // The unopened backend is destroyed here, and its destructor's close finds nothing to undo.
    if (!backend->open()) return nullptr;
    log::info("Sound: playing on the audio device at " + std::to_string(backend->deviceRate()) + " Hz, " +
              std::to_string(backend->deviceChannels()) + " channels");
    return backend;
}

bool installSdlAudio() {
    std::unique_ptr<SdlAudioBackend> backend = openSdlAudio();
    if (!backend) return false;
    audio().setBackend(std::move(backend));
    return true;
}

}  // namespace vp
