#include "platform/os/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vp::os {

namespace {

struct Bound {
    CurlLibrary lib;
    bool ok = false;
    std::string error;
};

template <typename Fn>
bool bind(void* handle, const char* name, Fn& out, std::string& error) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!out && error.empty()) error = std::string("libcurl has no ") + name;
    return out != nullptr;
}

const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libcurl4 packages install; kept loaded for the rest of the run.
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            b.error = std::string("cannot load libcurl: ") + (why ? why : "not found");
            return;
        }
        using InitFn = CURLcode (*)(long);
        InitFn globalInit = nullptr;
        CurlLibrary& l = b.lib;
        bool all = bind(handle, "curl_global_init", globalInit, b.error);
        all = bind(handle, "curl_easy_init", l.easyInit, b.error) && all;
        all = bind(handle, "curl_easy_setopt", l.easySetopt, b.error) && all;
        all = bind(handle, "curl_easy_perform", l.easyPerform, b.error) && all;
        all = bind(handle, "curl_easy_getinfo", l.easyGetinfo, b.error) && all;
        all = bind(handle, "curl_easy_cleanup", l.easyCleanup, b.error) && all;
        all = bind(handle, "curl_easy_strerror", l.easyStrerror, b.error) && all;
        all = bind(handle, "curl_slist_append", l.slistAppend, b.error) && all;
        all = bind(handle, "curl_slist_free_all", l.slistFreeAll, b.error) && all;
        if (!all) return;
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            b.error = "libcurl did not start";
            return;
        }
        b.ok = true;
    });
    return b;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    const Bound& b = bound();
    return b.ok ? &b.lib : nullptr;
}

std::string curlLibraryError() { return bound().error; }

}  // namespace vp::os
