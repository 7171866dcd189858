/*
 * Plays catalogue sounds by name: on the player's own source, from an object created for one
 * positioned play, or as music. Calls arrive through the static front door, which forwards them to
 * the player that awake stored there. A lookup does not stop at the first entry it plays, so
 * variants of one effect can be layered under a shared name. Positioned voices that have a clip
 * and do not loop are removed by a TimeToLiveNC set to the clip's length.
 */
#include "brawl/feedback/audio_player_nc.h"

#include "brawl/feedback/time_to_live_nc.h"
#include "brawl/stage/game_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

namespace {

// Relies on range leaving out its upper bound: three variants give index 0, 1 or 2. An entry
// without variants yields nullptr, which callers must expect.
vp::AudioClip* drawClip(const AudioItemController& entry) {
    if (entry.clip.empty()) return nullptr;
    return entry.clip[static_cast<size_t>(vp::random::range(0, static_cast<int>(entry.clip.size())))].get();
}

float gameNow() { return static_cast<float>(vp::engine().time().time); }

// Climbs the parents until there is none; an object without a parent is its own root.
vp::SceneObject* rootOf(vp::SceneObject* o) {
    vp::Transform* t = &o->transform();
    while (t->parent()) t = t->parent();
    return t->object();
}

}  // namespace

void AudioPlayerNC::awake() {
    GlobalAudioPlayerNC::audioPlayer = this;
    // A source already assigned is kept; the lookup only fills an empty one.
    if (!source) source = object()->getComponent<vp::AudioSource>();
    // The game's settings asset, when there is one, sets the mix.
    if (vp::resources().exists("GameSettings")) {
        // These values replace the volumes set on the component; without the asset those stay in
        // force.
        const GameSettings& settings = GameSettings::get();
        musicVolume = settings.MusicVolume;
        sfxVolume = settings.SFXVolume;
    }
}

void AudioPlayerNC::playSFX(const std::string& name) {
    bool matched = false;
    for (AudioItemController& entry : AudioList) {
        if (entry.name != name) continue;
        matched = true;
        // Comes after matched is set, so a missing source stays silent and is not logged as an
        // unknown name.
        if (!source) continue;
        if (vp::AudioClip* clip = drawClip(entry)) source->playOneShot(clip);
        source->setVolume(sfxVolume * entry.volume);
        source->loop = entry.loop;
    }
    if (!matched) vp::log::info("no sfx found with name: " + name);
}

void AudioPlayerNC::playSFXAtPosition(const std::string& name, vp::Vec3 worldPosition, vp::SceneObject* parent) {
    bool matched = false;
    for (AudioItemController& entry : AudioList) {
        if (entry.name != name) continue;
        matched = true;
        const float now = gameNow();
        // Spacing check: with MinTimeBetweenCall 0.1 and a last play at 10.0, a call at 10.05 is
        // dropped. The return ends the whole call, so later entries of the same name are skipped
        // too. Dropped calls leave lastTimePlayed alone and so do not lengthen the wait.
        if (now - entry.lastTimePlayed < entry.MinTimeBetweenCall) return;
        entry.lastTimePlayed = now;
        vp::AudioClip* clip = drawClip(entry);
        vp::SceneObject* holder = vp::engine().createObject(name, parent);
        holder->transform().setPosition(worldPosition);
        auto* voice = holder->addComponent<vp::AudioSource>();
        // Playback is started by hand below, once clip, volume and looping are set.
        voice->playOnAwake = false;
        voice->clip = clip;
        voice->spatialBlend = 1;
        voice->minDistance = 4;
        voice->setVolume(entry.volume * sfxVolume);
        // Routes the new voice through the same mixer group as the player's own source.
        if (source) voice->mixerGroup = source->mixerGroup;
        voice->loop = entry.loop;
        voice->play();
        // A looping voice has no end to wait for, and without a clip there is no length to read,
        // so neither gets a lifetime.
        if (!entry.loop && clip) holder->addComponent<TimeToLiveNC>()->LifeTime = static_cast<float>(clip->length());
    }
    if (!matched) vp::log::info("no sfx found with name: " + name);
}

void AudioPlayerNC::playSFXAtPosition(const std::string& name, vp::Vec3 worldPosition) {
    playSFXAtPosition(name, worldPosition, rootOf(object()));
}

void AudioPlayerNC::playMusic(const std::string& name) {
    vp::SceneObject* music = vp::engine().createObject("Music");
    auto* player = music->addComponent<vp::AudioSource>();
    player->playOnAwake = false;
    for (const AudioItemController& entry : AudioList) {
        if (entry.name != name) continue;
        // Takes the first variant instead of drawing one. All matches configure the same source,
        // so among several entries of one name the last one's clip and volume remain.
        player->clip = entry.clip.empty() ? nullptr : entry.clip.front().get();
        player->loop = true;
        player->setVolume(entry.volume * musicVolume);
        player->play();
    }
}

void GlobalAudioPlayerNC::PlaySFX(const std::string& sfxName) {
    if (audioPlayer && !sfxName.empty()) audioPlayer->playSFX(sfxName);
}

void GlobalAudioPlayerNC::PlaySFXAtPosition(const std::string& sfxName, vp::Vec3 position) {
    if (audioPlayer && !sfxName.empty()) audioPlayer->playSFXAtPosition(sfxName, position);
}

// The caller's parent decides how long the voice can live and what it moves with; the overload
// without one uses the player's root.
void GlobalAudioPlayerNC::PlaySFXAtPosition(const std::string& sfxName, vp::Vec3 position, vp::SceneObject* parent) {
    if (audioPlayer && !sfxName.empty()) audioPlayer->playSFXAtPosition(sfxName, position, parent);
}

void GlobalAudioPlayerNC::PlayMusic(const std::string& musicName) {
    if (audioPlayer) audioPlayer->playMusic(musicName);
}

VP_REGISTER(AudioItemController) {
    type.VP_FIELD(name).VP_FIELD(volume).VP_FIELD(MinTimeBetweenCall).VP_FIELD(loop).VP_FIELD(clip).VP_FIELD(
        lastTimePlayed);
}

VP_REGISTER(AudioPlayerNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(AudioList)
        .VP_FIELD(source)
        .VP_FIELD(musicVolume)
        .VP_FIELD(sfxVolume)
        .method<static_cast<void (AudioPlayerNC::*)(const std::string&)>(&AudioPlayerNC::playSFX)>("playSFX")
        .method<&AudioPlayerNC::playMusic>("playMusic");
}

}  // namespace vorthane
