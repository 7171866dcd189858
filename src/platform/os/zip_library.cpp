#include "platform/os/zip_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vp::os {

namespace {

struct Bound {
    ZipLibrary lib;
    bool ok = false;
    std::string error;
};

template <typename Fn>
bool bind(void* handle, const char* name, Fn& out, std::string& error) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!out && error.empty()) error = std::string("libzip has no ") + name;
    return out != nullptr;
}

const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libzip4 package installs; kept loaded for the rest of the run.
        void* handle = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            b.error = std::string("cannot load libzip: ") + (why ? why : "not found");
            return;
        }
        ZipLibrary& l = b.lib;
        bool all = true;
        all = bind(handle, "zip_open", l.open, b.error) && all;
        all = bind(handle, "zip_open_from_source", l.openFromSource, b.error) && all;
        all = bind(handle, "zip_discard", l.discard, b.error) && all;
        all = bind(handle, "zip_close", l.close, b.error) && all;
        all = bind(handle, "zip_strerror", l.strerror, b.error) && all;
        all = bind(handle, "zip_error_init", l.errorInit, b.error) && all;
        all = bind(handle, "zip_error_init_with_code", l.errorInitWithCode, b.error) && all;
        all = bind(handle, "zip_error_strerror", l.errorStrerror, b.error) && all;
        all = bind(handle, "zip_error_fini", l.errorFini, b.error) && all;
        all = bind(handle, "zip_source_buffer_create", l.sourceBufferCreate, b.error) && all;
        all = bind(handle, "zip_source_buffer", l.sourceBuffer, b.error) && all;
        all = bind(handle, "zip_source_free", l.sourceFree, b.error) && all;
        all = bind(handle, "zip_get_num_entries", l.getNumEntries, b.error) && all;
        all = bind(handle, "zip_get_name", l.getName, b.error) && all;
        all = bind(handle, "zip_stat_init", l.statInit, b.error) && all;
        all = bind(handle, "zip_stat_index", l.statIndex, b.error) && all;
        all = bind(handle, "zip_file_get_external_attributes", l.fileGetExternalAttributes, b.error) && all;
        all = bind(handle, "zip_fopen_index", l.fopenIndex, b.error) && all;
        all = bind(handle, "zip_fread", l.fread, b.error) && all;
        all = bind(handle, "zip_fclose", l.fclose, b.error) && all;
        all = bind(handle, "zip_file_add", l.fileAdd, b.error) && all;
        b.ok = all;
    });
    return b;
}

}  // namespace

const ZipLibrary* zipLibrary() {
    const Bound& b = bound();
    return b.ok ? &b.lib : nullptr;
}

std::string zipLibraryError() { return bound().error; }

}  // namespace vp::os
