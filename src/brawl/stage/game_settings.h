// GameSettings: the beat 'em up's settings asset ("GameSettings" in the resources).
#pragma once

namespace vorthane {

struct GameSettings {
    float timeScale = 1;         // the scale a slow motion goes back to
    int framerate = 60;          // carried
    bool showFPSCounter = false; // carried
    float MusicVolume = 0.7f;    // the beat 'em up audio player's music volume
    float SFXVolume = 0.9f;      // its effects volume

    // The resource "GameSettings", or the defaults when there is none.
    static const GameSettings& get();
};

}  // namespace vorthane
