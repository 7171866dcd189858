/*
 * Loads libzip on first use and fills a table of its functions. Both public functions go through
 * bound(), which does the work once and keeps the outcome, good or bad, for the rest of the run.
 * Callers test zipLibrary() for nullptr before using any pointer in the table, and ask
 * zipLibraryError() for the reason.
 */
#include "platform/os/zip_library.h"

#include <mutex>

#include "platform/os/library_binder.h"

namespace vp::os {

namespace {

struct Bound {
    ZipLibrary lib;
    bool ok = false;
    std::string error;
};

// Threads that arrive during the first call wait in call_once until it is done; afterwards the
// result is only read, so no lock is needed. A failed load is kept too and not tried again.
const Bound& bound() {
    static Bound b;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library Debian's libzip4 package installs; kept loaded for the rest of the run.
        LibraryBinder lib("libzip.so.4", "libzip");
        if (!lib.opened()) {
            b.error = lib.error();
            return;
        }
        ZipLibrary& l = b.lib;
        bool all = true;
        // bind stands to the left of && so that it runs even after an earlier miss; the other way
        // round, the first failure would skip the rest.
        all = lib.bind("zip_open", l.open) && all;
        all = lib.bind("zip_open_from_source", l.openFromSource) && all;
        all = lib.bind("zip_discard", l.discard) && all;
        all = lib.bind("zip_close", l.close) && all;
        all = lib.bind("zip_strerror", l.strerror) && all;
        all = lib.bind("zip_error_init", l.errorInit) && all;
        all = lib.bind("zip_error_init_with_code", l.errorInitWithCode) && all;
        all = lib.bind("zip_error_strerror", l.errorStrerror) && all;
        all = lib.bind("zip_error_fini", l.errorFini) && all;
        all = lib.bind("zip_source_buffer_create", l.sourceBufferCreate) && all;
        all = lib.bind("zip_source_buffer", l.sourceBuffer) && all;
        all = lib.bind("zip_source_free", l.sourceFree) && all;
        all = lib.bind("zip_get_num_entries", l.getNumEntries) && all;
        all = lib.bind("zip_get_name", l.getName) && all;
        all = lib.bind("zip_stat_init", l.statInit) && all;
        all = lib.bind("zip_stat_index", l.statIndex) && all;
        all = lib.bind("zip_file_get_external_attributes", l.fileGetExternalAttributes) && all;
        all = lib.bind("zip_fopen_index", l.fopenIndex) && all;
        all = lib.bind("zip_fread", l.fread) && all;
        all = lib.bind("zip_fclose", l.fclose) && all;
        all = lib.bind("zip_file_add", l.fileAdd) && all;
        b.error = lib.error();
        b.ok = all;
    });
    return b;
}

}  // namespace

// A partly bound table is never handed out. The pointer refers to static storage, which is why an
// archive can keep a reference to it.
const ZipLibrary* zipLibrary() {
    const Bound& b = bound();
    return b.ok ? &b.lib : nullptr;
}

std::string zipLibraryError() { return bound().error; }

}  // namespace vp::os
