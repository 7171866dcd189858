#include "platform/video/video_back_end.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/engine/log.h"

// Defined only when the video code is linked into the program (the tests, the benchmarks, the tool).
extern "C" const vp::VideoBackEnd* vorthaneVideoBackEnd() __attribute__((weak));

namespace vp {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "libvorthane_video.so";

const VideoBackEnd* loadModule(std::string& why) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string path = ec ? std::string(kModuleName) : (exe.parent_path() / kModuleName).string();
    // The module reaches the game's code through the executable's exported symbols, and nothing
    // else looks into the module, so its symbols stay local.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        why = "cannot load the video module " + path + ": " + (reason ? reason : "unknown error");
        return nullptr;
    }
    using Entry = const VideoBackEnd* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "vorthaneVideoBackEnd"));
    if (!entry) {
        why = "the video module " + path + " has no entry point";
        return nullptr;
    }
    return entry();  // the module stays mapped until the program ends
}

}  // namespace

const VideoBackEnd* videoBackEnd(std::string& why) {
    static std::once_flag once;
    static const VideoBackEnd* backEnd = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        backEnd = vorthaneVideoBackEnd ? vorthaneVideoBackEnd() : loadModule(failure);
        if (!backEnd) log::error(failure);
    });
    if (!backEnd) why = failure;
    return backEnd;
}

}  // namespace vp
