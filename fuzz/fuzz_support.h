// What every harness sets up once: a quiet log, the service stand-ins writing into a scratch
// folder of their own, the built-in content folder and fixed seeds, so a crashing input replays
// the same way.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"

namespace vpfuzz {

// A folder of this process's own under the temporary folder, for whatever the game writes.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::filesystem::path d = base / ("vorthane-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d, ec);
        return d.string();
    }();
    return dir;
}

inline void startQuietly() {
    vp::log::setOutputEnabled(false);
    vp::sdk::setDataDir(scratchDir());
    vp::random::seed(7);
    vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
    vp::scenes().init(VORTHANE_CONTENT_DIR);
    // The scratch folder goes when the fuzzer ends (a crash leaves it, with the input). Each
    // harness empties the engine after every input, as the game does before it returns: at exit
    // the statics that destroyed hooks reach may be gone already.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratchDir(), ec);
    });
}

}  // namespace vpfuzz
