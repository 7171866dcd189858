// A settings file from the fuzzer, read as the game reads the one in its data folder at every
// launch: every declared setting of the game (its window, services and story) takes its value or
// keeps its default, and describe() prints them all. Whatever the file holds, reading it must
// end with the values loaded or the defaults standing, never with a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine/settings.h"
#include "platform/sdk/services.h"

namespace {
std::string settingsPath;
// One setting of every kind a setting can be, so each reader is reached whatever the game
// happens to declare at start-up (some of its settings are declared on first use).
vp::Setting<bool> gFlag{"fuzz.flag", false};
vp::Setting<int> gCount{"fuzz.count", 3};
vp::Setting<float> gScale{"fuzz.scale", 0.5f};
vp::Setting<double> gDelay{"fuzz.delay", 0.25};
vp::Setting<std::string> gName{"fuzz.name", "plain"};
vp::Setting<std::string> gKey{"fuzz.key", "", vp::Secret};
vp::Setting<std::vector<std::string>> gList{"fuzz.list", {"a", "b"}};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vpfuzz::startQuietly();
    settingsPath = (std::filesystem::path(vpfuzz::scratchDir()) / "settings.json").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(settingsPath.c_str(), "wb");
    if (!f) __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);

    vp::settings::load(settingsPath);
    const std::string listing = vp::settings::describe();
    if (listing.find("fuzz.list (") == std::string::npos) __builtin_trap();  // every setting has a line
    if (gKey.fromFile() && listing.find("fuzz.key (string, secret) = ***; file: ***\n") == std::string::npos)
        __builtin_trap();  // a secret never shows
    // The service stand-ins read their settings again, as at start-up.
    vp::sdk::resetAll();
    vp::settings::resetToDefaults();
    vp::log::clearRecord();
    return 0;
}
