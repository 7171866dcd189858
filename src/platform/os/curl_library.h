// CurlLibrary: the libcurl entry points the HTTP exchanges use, bound from the shared library
// the first time one is needed, so a run that never goes on the network does not load libcurl
// and the libraries behind it at start-up.
#pragma once

#include <curl/curl.h>

#include <string>

namespace vp::os {

struct CurlLibrary {
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};

// The bound library, initialised once (thread-safe), or nullptr when it cannot be loaded.
const CurlLibrary* curlLibrary();
// Why curlLibrary() answered nullptr (empty when it is bound).
std::string curlLibraryError();

}  // namespace vp::os
