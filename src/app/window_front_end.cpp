#include "app/window_front_end.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/log.h"

// Defined only when the front end is linked into the program (the tests, the benchmarks).
extern "C" const vp::WindowFrontEnd* vorthaneWindowFrontEnd() __attribute__((weak));

namespace vp {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "libvorthane_window.so";

const WindowFrontEnd* loadModule() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string path = ec ? std::string(kModuleName) : (exe.parent_path() / kModuleName).string();
    // RTLD_GLOBAL is not needed: the module reaches the game's code through the executable's
    // exported symbols, and nothing else looks into the module.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        log::error("cannot load the window front end " + path + ": " + (why ? why : "unknown error"));
        return nullptr;
    }
    using Entry = const WindowFrontEnd* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "vorthaneWindowFrontEnd"));
    if (!entry) {
        log::error("the window front end " + path + " has no entry point");
        return nullptr;
    }
    return entry();  // the module stays mapped until the program ends
}

}  // namespace

const WindowFrontEnd* windowFrontEnd() {
    static const WindowFrontEnd* frontEnd = vorthaneWindowFrontEnd ? vorthaneWindowFrontEnd() : loadModule();
    return frontEnd;
}

}  // namespace vp
