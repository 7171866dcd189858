// AudioPlayerNC: the beat 'em up's sound catalogue of named entries; GlobalAudioPlayerNC: the
// static front door through which every fighter plays sounds by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vorthane {

// One named sound: its variants, volume, looping and the spacing of its positioned plays.
struct AudioItemController {
    std::string name;                          // lookup name; entries may share one
    float volume = 1;                          // times the player's effect or music volume
    float MinTimeBetweenCall = 0;              // least game seconds between positioned plays
    bool loop = false;                         // the played sound loops
    std::vector<vp::Ref<vp::AudioClip>> clip;  // variants, one drawn per play (music: the first)
    float lastTimePlayed = 0;                  // game time of the last positioned play
};

class AudioPlayerNC : public vp::Behaviour {
public:
    std::vector<AudioItemController> AudioList;  // the catalogue
    vp::Ref<vp::AudioSource> source;             // the source on this object
    float musicVolume = 1;
    float sfxVolume = 1;

    // Registers as the front door's player (the last made wins) and takes the object's source.
    void awake() override;
    // Plays every entry named `name` once on the source; logs when none matches.
    void playSFX(const std::string& name);
    // Plays every entry named `name` from a new object under `parent` at `worldPosition`.
    void playSFXAtPosition(const std::string& name, vp::Vec3 worldPosition, vp::SceneObject* parent);
    // The same under the player's own root.
    void playSFXAtPosition(const std::string& name, vp::Vec3 worldPosition);
    // Starts the entries named `name` as looping music on a new "Music" object.
    void playMusic(const std::string& name);
};

// The static front door: silent while no player is registered or the name is empty.
class GlobalAudioPlayerNC {
public:
    static inline vp::Ref<AudioPlayerNC> audioPlayer;  // the registered player
    // playSFX on the registered player.
    static void PlaySFX(const std::string& sfxName);
    // playSFXAtPosition under the player's root.
    static void PlaySFXAtPosition(const std::string& sfxName, vp::Vec3 position);
    // playSFXAtPosition under `parent`.
    static void PlaySFXAtPosition(const std::string& sfxName, vp::Vec3 position, vp::SceneObject* parent);
    // playMusic on the registered player (an empty name passes).
    static void PlayMusic(const std::string& musicName);
};

}  // namespace vorthane
