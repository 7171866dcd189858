/*
 * Loads libcurl on first use and hands out one shared table of its functions. Both public
 * functions go through the same one-time setup, so either may be called first, and a failure is
 * remembered for the rest of the run without another try. The table is given out only when each
 * name was found and the global initialisation succeeded.
 */
#include "platform/os/curl_library.h"

#include <mutex>

#include "platform/os/library_binder.h"

namespace vp::os {

namespace {

struct Bound {
    CurlLibrary lib;
    bool ok = false;
    std::string error;
};

const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libcurl4 packages install; kept loaded for the rest of the run.
        LibraryBinder lib("libcurl.so.4", "libcurl");
        if (!lib.opened()) {
            b.error = lib.error();
            return;
        }
        using InitFn = CURLcode (*)(long);
        InitFn globalInit = nullptr;
        CurlLibrary& l = b.lib;
        bool all = lib.bind("curl_global_init", globalInit);
        // The bind call stands left of && so that it still runs after an earlier miss; the other
        // way round, the first miss would skip the remaining names.
        all = lib.bind("curl_easy_init", l.easyInit) && all;
        all = lib.bind("curl_easy_setopt", l.easySetopt) && all;
        all = lib.bind("curl_easy_perform", l.easyPerform) && all;
        all = lib.bind("curl_easy_getinfo", l.easyGetinfo) && all;
        all = lib.bind("curl_easy_cleanup", l.easyCleanup) && all;
        all = lib.bind("curl_easy_strerror", l.easyStrerror) && all;
        all = lib.bind("curl_slist_append", l.slistAppend) && all;
        all = lib.bind("curl_slist_free_all", l.slistFreeAll) && all;
        if (!all) {
            b.error = lib.error();
            return;
        }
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
