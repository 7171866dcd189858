#include "platform/window/mixer_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vp::window {

namespace {

struct Bound {
    MixerLibrary lib;
    bool ok = false;
    std::string error;
};

template <typename Fn>
bool bind(void* handle, const char* name, Fn& out, std::string& error) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!out && error.empty()) error = std::string("SDL2_mixer has no ") + name;
    return out != nullptr;
}

const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libsdl2-mixer package installs, on the SDL the window runs; kept
        // loaded for the rest of the run.
        void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            b.error = std::string("cannot load SDL2_mixer: ") + (why ? why : "not found");
            return;
        }
        MixerLibrary& l = b.lib;
        bool all = bind(handle, "Mix_OpenAudio", l.openAudio, b.error);
        all = bind(handle, "Mix_CloseAudio", l.closeAudio, b.error) && all;
        all = bind(handle, "Mix_QuerySpec", l.querySpec, b.error) && all;
        all = bind(handle, "Mix_AllocateChannels", l.allocateChannels, b.error) && all;
        all = bind(handle, "Mix_QuickLoad_RAW", l.quickLoadRaw, b.error) && all;
        all = bind(handle, "Mix_FreeChunk", l.freeChunk, b.error) && all;
        all = bind(handle, "Mix_PlayChannel", l.playChannel, b.error) && all;
        all = bind(handle, "Mix_HaltChannel", l.haltChannel, b.error) && all;
        all = bind(handle, "Mix_Playing", l.playing, b.error) && all;
        all = bind(handle, "Mix_Pause", l.pause, b.error) && all;
        all = bind(handle, "Mix_Resume", l.resume, b.error) && all;
        all = bind(handle, "Mix_Volume", l.volume, b.error) && all;
        all = bind(handle, "Mix_SetPanning", l.setPanning, b.error) && all;
        all = bind(handle, "Mix_UnregisterAllEffects", l.unregisterAllEffects, b.error) && all;
        b.ok = all;
    });
    return b;
}

}  // namespace

const MixerLibrary* mixerLibrary() {
    const Bound& b = bound();
    return b.ok ? &b.lib : nullptr;
}

std::string mixerLibraryError() { return bound().error; }

}  // namespace vp::window
