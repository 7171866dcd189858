/*
 * The constructor starts a worker that carries out the whole transfer, while other threads poll
 * its atomics. The worker stores the error text or the final sizes before it changes the state, so
 * whoever sees Done or Failed finds them ready. The destructor sets a stop flag, which the
 * progress callback turns into an abort, and then waits for the worker.
 */
#include "platform/os/http_download.h"

#include "platform/os/curl_library.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace vp::os {

namespace {
// Shared by run() and the two curl callbacks. It lives on run()'s stack, which is enough because
// easyPerform returns only when the transfer is over. The file's size is resumeFrom plus written.
struct Transfer {
    HttpDownload* owner;
    FILE* file = nullptr;
    uint64_t resumeFrom = 0;
    uint64_t written = 0;
    uint64_t maxBytes = 0;
    bool restarted = false;
    bool tooLarge = false;
    const CurlLibrary* curl = nullptr;
    CURL* handle = nullptr;
};
}  // namespace

HttpDownload::HttpDownload(std::string url, std::string partFile, DownloadLimits limits)
    : url_(std::move(url)), partFile_(std::move(partFile)), limits_(limits) {
    worker_ = std::thread([this] { run(); });
}

HttpDownload::~HttpDownload() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

double HttpDownload::progress() const {
    const uint64_t whole = total_.load();
    // 50 of 200 bytes gives 0.25. A total of 0 means the size is unknown and must not be divided
    // by.
    return whole > 0 ? std::min(1.0, static_cast<double>(received_.load()) / static_cast<double>(whole)) : 0.0;
}

std::string HttpDownload::error() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return error_;
}

void HttpDownload::fail(std::string why) {
    {
        std::lock_guard<std::mutex> lock(errorMutex_);
        error_ = std::move(why);
    }
    state_ = State::Failed;
}

void HttpDownload::run() {
    if (url_.rfind("http://", 0) != 0 && url_.rfind("https://", 0) != 0) {
        fail("only http and https addresses are fetched");
        return;
    }
    // Bound here, on the worker, so loading libcurl never holds the frame.
    const CurlLibrary* curl = curlLibrary();
    if (!curl) {
        fail("no HTTP client: " + curlLibraryError());
        return;
    }
    std::error_code ec;
    Transfer t{this};
    t.maxBytes = limits_.maxBytes;
    // Removes the link itself, so the download is not written through it into another file.
    if (std::filesystem::is_symlink(partFile_, ec)) std::filesystem::remove(partFile_, ec);
    const auto existing = std::filesystem::file_size(partFile_, ec);
    // A missing file makes file_size fail, which means starting at 0 with a new file; otherwise
    // new bytes are appended.
    t.resumeFrom = ec ? 0 : existing;
    t.file = std::fopen(partFile_.c_str(), t.resumeFrom ? "ab" : "wb");
    if (!t.file) {
        fail("cannot write " + partFile_);
        return;
    }
    received_ = t.resumeFrom;
    CURL* handle = curl->easyInit();
    if (!handle) {
        std::fclose(t.file);
        fail("no HTTP client");
        return;
    }
    t.curl = curl;
    t.handle = handle;
    curl->easySetopt(handle, CURLOPT_URL, url_.c_str());
    curl->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or above fail the transfer, so that an error page does not end up in
    // the partial file.
    curl->easySetopt(handle, CURLOPT_FAILONERROR, 1L);
    curl->easySetopt(handle, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
    // Less than 1 byte per second for stallSeconds ends the transfer. There is no limit on the
    // total time, so a slow but moving download can finish.
    curl->easySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl->easySetopt(handle, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    curl->easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    if (t.resumeFrom) curl->easySetopt(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(t.resumeFrom));
    curl->easySetopt(handle, CURLOPT_WRITEDATA, &t);
    curl->easySetopt(
        handle, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* t = static_cast<Transfer*>(user);
            const size_t bytes = size * count;
            long code = 0;
            t->curl->easyGetinfo(t->handle, CURLINFO_RESPONSE_CODE, &code);
            if (t->resumeFrom && code == 200 && !t->restarted) {
                // The server sent the whole file instead of the rest: start the file again.
                t->restarted = true;
                // A null name reopens the same file in a new mode, and "wb" empties it. resumeFrom
                // then drops to 0 so that the limit and the progress count from the start.
                t->file = std::freopen(nullptr, "wb", t->file);
                if (!t->file) return 0;
                t->resumeFrom = 0;
            }
            // Also covers answers whose length was not announced. With a limit of 100, 60 bytes
            // resumed and 30 written, a chunk of 20 would make 110 and is refused; returning 0
            // ends the transfer.
            if (t->resumeFrom + t->written + bytes > t->maxBytes) {
                t->tooLarge = true;
                return 0;
            }
            if (std::fwrite(data, 1, bytes, t->file) != bytes) return 0;
            t->written += bytes;
            return bytes;
        });
    curl->easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl->easySetopt(handle, CURLOPT_XFERINFODATA, &t);
    curl->easySetopt(
        handle, CURLOPT_XFERINFOFUNCTION,
        +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
            auto* t = static_cast<Transfer*>(user);
            HttpDownload* d = t->owner;
            // curl counts only this transfer, so the resumed part is added: 400 bytes on disk and
            // 600 to come make a total of 1000.
            if (total > 0) d->total_ = t->resumeFrom + static_cast<uint64_t>(total);
            d->received_ = t->resumeFrom + static_cast<uint64_t>(now);
            return d->stop_.load() ? 1 : 0;
        });
    const CURLcode result = curl->easyPerform(handle);
    long code = 0;
    curl->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    status_ = code;
    curl->easyCleanup(handle);
    // Closing flushes buffered data, so a full disk may show only here. It also comes before the
    // removals below.
    const bool closed = t.file && std::fclose(t.file) == 0;
    // Tested first, because curl itself reports the refused chunk only as a write error.
    if (t.tooLarge) {
        std::filesystem::remove(partFile_, ec);
        fail("the file is larger than " + std::to_string(limits_.maxBytes >> 20) + " MB");
        return;
    }
    if (result == CURLE_RANGE_ERROR || code == 416) {
        // The partial file no longer fits what the server holds: the next try starts afresh.
        std::filesystem::remove(partFile_, ec);
        fail("the server refused to resume");
        return;
    }
    if (result != CURLE_OK) {
        // The partial file is left in place here, so a later download can resume it.
        fail(code >= 400 ? "HTTP " + std::to_string(code) : std::string(curl->easyStrerror(result)));
        return;
    }
    if (!closed) {
        fail("cannot write " + partFile_);
        return;
    }
    received_ = t.resumeFrom + t.written;
    // When the server gave no size, the received count becomes the total, and progress reads 1 for
    // a non-empty file.
    if (total_.load() == 0) total_ = received_.load();
    state_ = State::Done;
}

}  // namespace vp::os
