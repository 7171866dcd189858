/*
 * Loads SDL2_mixer at run time and fills a table of its functions, once per process. Both
 * accessors go through the same static state, so whichever is called first does the loading, and a
 * failure is remembered, not retried. The table is handed out only when every entry point was
 * found.
 */
#include "platform/window/mixer_library.h"

#include <mutex>

#include "platform/os/library_binder.h"

namespace vp::window {

namespace {

struct Bound {
    MixerLibrary lib;
    bool ok = false;
    std::string error;
};

const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libsdl2-mixer package installs, on the SDL the window runs; kept
        // loaded for the rest of the run.
        os::LibraryBinder lib("libSDL2_mixer-2.0.so.0", "SDL2_mixer");
        if (!lib.opened()) {
            b.error = lib.error();
            return;
        }
        MixerLibrary& l = b.lib;
        bool all = lib.bind("Mix_OpenAudio", l.openAudio);
        // The bind stands left of && so that it runs even after an earlier one failed; `all` stays
        // false from then on.
        all = lib.bind("Mix_CloseAudio", l.closeAudio) && all;
        all = lib.bind("Mix_QuerySpec", l.querySpec) && all;
        all = lib.bind("Mix_AllocateChannels", l.allocateChannels) && all;
        all = lib.bind("Mix_QuickLoad_RAW", l.quickLoadRaw) && all;
        all = lib.bind("Mix_FreeChunk", l.freeChunk) && all;
        all = lib.bind("Mix_PlayChannel", l.playChannel) && all;
        all = lib.bind("Mix_HaltChannel", l.haltChannel) && all;
        all = lib.bind("Mix_Playing", l.playing) && all;
        all = lib.bind("Mix_Pause", l.pause) && all;
        all = lib.bind("Mix_Resume", l.resume) && all;
        all = lib.bind("Mix_Volume", l.volume) && all;
        all = lib.bind("Mix_SetPanning", l.setPanning) && all;
        all = lib.bind("Mix_UnregisterAllEffects", l.unregisterAllEffects) && all;
        b.error = lib.error();
        b.ok = all;
    });
    return b;
}

}  // namespace

// Points into static storage, so repeated calls give the same address.
const MixerLibrary* mixerLibrary() {
    const Bound& b = bound();
    return b.ok ? &b.lib : nullptr;
}

std::string mixerLibraryError() { return bound().error; }

}  // namespace vp::window
