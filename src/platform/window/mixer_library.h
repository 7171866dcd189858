// MixerLibrary: the SDL2_mixer entry points the sound device uses, bound from the shared library
// the first time the device opens, so a window start does not load SDL2_mixer and the decoders
// behind it (FluidSynth, FLAC, Opus, ...) before its first frame.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace vp::window {

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_QuerySpec) querySpec = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_PlayChannel) playChannel = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_Pause) pause = nullptr;
    decltype(&::Mix_Resume) resume = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_SetPanning) setPanning = nullptr;
    decltype(&::Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;
};

// The bound library, bound once (thread-safe), or nullptr when it cannot be loaded.
const MixerLibrary* mixerLibrary();
// Why mixerLibrary() answered nullptr (empty when it is bound).
std::string mixerLibraryError();

}  // namespace vp::window
