// ZipLibrary: the libzip entry points the archives use, bound from the shared library the first
// time an archive is opened or written, so a run that never touches a content pack does not load
// libzip and the libraries behind it (libcrypto, libbz2) at start-up.
#pragma once

#include <zip.h>

#include <string>

namespace vp::os {

struct ZipLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_error_init) errorInit = nullptr;
    decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&::zip_error_strerror) errorStrerror = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&::zip_source_buffer) sourceBuffer = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_get_num_entries) getNumEntries = nullptr;
    decltype(&::zip_get_name) getName = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_file_get_external_attributes) fileGetExternalAttributes = nullptr;
    decltype(&::zip_fopen_index) fopenIndex = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_add) fileAdd = nullptr;
};

// The bound library, bound once (thread-safe), or nullptr when it cannot be loaded.
const ZipLibrary* zipLibrary();
// Why zipLibrary() answered nullptr (empty when it is bound).
std::string zipLibraryError();

}  // namespace vp::os
