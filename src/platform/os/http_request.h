// HttpRequest: one small HTTP exchange (a GET of a document, a POST of a batch) into memory, with
// libcurl on a worker thread, bounded in time and size. The main thread only polls done().
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace vp::os {

struct HttpOptions {
    std::string method = "GET";        // "GET" or "POST"
    std::string body;                  // sent with a POST
    std::string contentType = "application/json";
    double timeoutSeconds = 10;        // the whole exchange, connection included
    std::size_t maxBytes = 1u << 20;   // a larger answer is refused
};

struct HttpResult {
    bool ok = false;     // a 2xx answer arrived whole within the limits
    long status = 0;     // the HTTP status (0 when none came)
    std::string body;    // the answer (empty unless ok)
    std::string error;   // why not ok ("HTTP 500", "timed out after 2 s", ...)
};

class HttpRequest {
public:
    // Performs the exchange on the calling thread (worker threads use this); `cancel`, when
    // given, ends it early once set.
    static HttpResult perform(const std::string& url, const HttpOptions& options,
                              const std::atomic<bool>* cancel = nullptr);

    // Starts the exchange on a worker thread.
    HttpRequest(std::string url, HttpOptions options);
    // Cancels a running exchange and waits for the worker (about a second at most).
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Whether the answer (or the failure) is in.
    bool done() const { return done_.load(std::memory_order_acquire); }
    // The outcome; read only once done().
    const HttpResult& result() const { return result_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    HttpResult result_;
    std::thread worker_;
};

}  // namespace vp::os
