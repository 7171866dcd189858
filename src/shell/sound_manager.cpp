/*
 * Sets the music and sound volumes on their mixer groups, keeps them in the preference store, and
 * plays one-shot effects. awake decides whether this object is the registered manager, and
 * onEnable depends on that answer. onEnable must find the two sources before it calls the volume
 * setters, because each setter takes its group name from its source. The setters serve both the
 * stored values at start-up and later changes from outside.
 */
#include "shell/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/engine/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"

namespace vorthane {

namespace {

constexpr float kDefaultVolume = 0.5f;
// The mixer groups the two players feed when they name none of their own.
constexpr std::string_view kMusicGroup = "Music";
constexpr std::string_view kSoundGroup = "Sound";

// The mixer group `player` feeds (`fallback` without a player or a group of its own).
std::string groupOf(const vp::AudioSource* player, std::string_view fallback) {
    // The player's own group wins. A null player or an empty group name gives the fallback, so a
    // volume can still be set when a source is missing.
    return player && !player->mixerGroup.empty() ? player->mixerGroup : std::string(fallback);
}

// `volume` in 0..1, or false (logged) for a value that is no volume.
bool sane(float& volume, const char* what) {
    // This test comes before the clamp because a NaN would pass through std::clamp and end up in
    // the mixer and the store. Infinities are refused here too, not clamped. Finite values are
    // pulled into range: 1.7 becomes 1 and -0.2 becomes 0.
    if (!std::isfinite(volume)) {
        vp::log::error(std::string("SoundManager: refused a ") + what + " volume that is not a number");
        return false;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

// The audio source on `owner`'s child `index`, or null (logged).
vp::AudioSource* sourceOnChild(vp::SceneObject* owner, size_t index, const char* role) {
    vp::Transform* child = owner->transform().child(index);
    // A missing child and a child without a source end alike, in one log line and a null result.
    // The caller stores that null, so later uses test the player again.
    vp::AudioSource* source = child ? child->object()->getComponent<vp::AudioSource>() : nullptr;
    if (!source) vp::log::error(std::string("SoundManager: no audio source for the ") + role + " player");
    return source;
}

}  // namespace

void SoundManager::awake() {
    // The result is kept in a flag because onEnable needs it to tell a later copy from the
    // registered manager.
    duplicate_ = !vp::claimSingleton(Instance, this, true);
}

void SoundManager::onEnable() {
    // A copy stops here, so it neither looks for players nor writes volumes to the store.
    if (duplicate_) return;
    musicPlayer = sourceOnChild(object(), 0, "music");
    soundPlayer = sourceOnChild(object(), 1, "sound");
    vp::PrefsStore& store = vp::prefs();
    // The music key stands for both volumes, since the other branch stores the two together on the
    // first run. Loaded values go through the setters, so they are checked, clamped and written
    // back like new ones.
    if (store.hasKey(keys::kMusicVolume)) {
        setMusicSourceVolume(store.getFloat(keys::kMusicVolume));
        setSoundSourceVolume(store.getFloat(keys::kSoundVolume));
    } else {
        setMusicSourceVolume(kDefaultVolume);
        setSoundSourceVolume(kDefaultVolume);
    }
}

void SoundManager::onDestroy() {
    // Only the registered manager empties the slot. Without the test, a destroyed copy would clear
    // the reference to the one still in use.
    if (Instance.get() == this) Instance = nullptr;
}

void SoundManager::playButtonEffect() { playSoundEffect(buttonClip.get()); }

void SoundManager::playSoundEffect(vp::AudioClip* clip) {
    if (!clip) {
        vp::log::error("SoundManager: no clip to play");
        return;
    }
    if (vp::AudioSource* player = soundPlayer.get()) player->playOneShot(clip);
    else vp::log::error("SoundManager: no sound player");
}

void SoundManager::setMusicSourceVolume(float volume) {
    // sane changes `volume` in place, so the mixer and the store below receive the same clamped
    // value. A refused value leaves both as they were.
    if (!sane(volume, "music")) return;
    vp::audio().setGroupVolume(groupOf(musicPlayer.get(), kMusicGroup), volume);
    vp::prefs().setFloat(keys::kMusicVolume, volume);
}

void SoundManager::setSoundSourceVolume(float volume) {
    if (!sane(volume, "sound")) return;
    vp::audio().setGroupVolume(groupOf(soundPlayer.get(), kSoundGroup), volume);
    vp::prefs().setFloat(keys::kSoundVolume, volume);
}

VP_REGISTER(SoundManager) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(musicPlayer)
        .VP_FIELD(soundPlayer)
        .VP_FIELD(menuClip)
        .VP_FIELD(gamePlayClip)
        .VP_FIELD(logoTyping)
        .VP_FIELD(logoArrow)
        .VP_FIELD(blast)
        .VP_FIELD(buttonClip)
        .VP_FIELD(gateOpen)
        .VP_FIELD(WireBoardLightBeep)
        .VP_FIELD(LevelComplete)
        .VP_FIELD(levelFail)
        .VP_FIELD(accessDenied)
        .VP_FIELD(accessGranted)
        .VP_FIELD(rightWireSelection)
        .VP_FIELD(wrongWireSelection)
        .VP_FIELD(nobUp)
        .VP_FIELD(alarm_)
        .VP_FIELD(lockClip)
        .VP_FIELD(PointerSound)
        .VP_METHOD(playButtonEffect)
        .VP_METHOD(playSoundEffect)
        .VP_METHOD(setMusicSourceVolume)
        .VP_METHOD(setSoundSourceVolume);
}

}  // namespace vorthane
