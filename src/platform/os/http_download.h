// HttpDownload: one file fetched over HTTP(S) with libcurl on a worker thread, into a partial
// file that a later download of the same address resumes. The main thread polls it; nothing of
// curl runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vp::os {

struct DownloadLimits {
    uint64_t maxBytes = 256ull << 20;  // a larger file is refused
    long connectTimeoutSeconds = 10;
    long stallSeconds = 20;            // no byte for this long ends the download
};

class HttpDownload {
public:
    enum class State { Running, Done, Failed };

    // Starts fetching `url` (http or https only) into `partFile`, appending to what a cut-off
    // earlier download left there.
    HttpDownload(std::string url, std::string partFile, DownloadLimits limits = {});
    // Stops the worker (a running download is cut off; its partial file stays for a resume).
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    State state() const { return state_.load(); }
    // Bytes in the partial file so far, and the whole size when the server said it (else 0).
    uint64_t received() const { return received_.load(); }
    uint64_t total() const { return total_.load(); }
    // 0..1 when the size is known, else 0.
    double progress() const;
    // Why it failed ("" while running or done).
    std::string error() const;
    // The HTTP status of the answer (0 before one came).
    long status() const { return status_.load(); }

private:
    void run();
    void fail(std::string why);
    std::string url_;
    std::string partFile_;
    DownloadLimits limits_;
    std::atomic<State> state_{State::Running};
    std::atomic<uint64_t> received_{0};
    std::atomic<uint64_t> total_{0};
    std::atomic<long> status_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex errorMutex_;
    std::string error_;
    std::thread worker_;
};

}  // namespace vp::os
