/*
 * Runs one blocking exchange that gathers the answer in memory and turns each kind of failure into
 * a text. The class wraps that call in a worker thread. The worker writes the result first and
 * then sets the done flag with release order, so a reader that has seen done() return true can
 * read the result without a lock. Destruction sets the cancel flag, which the progress callback
 * checks, and joins the worker.
 */
#include "platform/os/http_request.h"

#include "platform/os/curl_library.h"

#include <cmath>

namespace vp::os {

namespace {

// State for the two curl callbacks, kept on perform()'s stack for the length of the call. cancel
// may be null, which means the exchange cannot be cancelled.
struct Exchange {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// Whole numbers lose their decimals: 10.0 gives "10", while 2.5 gives "2.500000".
std::string secondsText(double s) {
    return std::fabs(s - std::round(s)) < 1e-9 ? std::to_string(static_cast<long long>(std::round(s)))
                                               : std::to_string(s);
}

}  // namespace

HttpResult HttpRequest::perform(const std::string& url, const HttpOptions& options, const std::atomic<bool>* cancel) {
    HttpResult out;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        out.error = "only http and https addresses are used";
        return out;
    }
    const CurlLibrary* curl = curlLibrary();
    if (!curl) {
        out.error = "no HTTP client: " + curlLibraryError();
        return out;
    }
    CURL* handle = curl->easyInit();
    if (!handle) {
        out.error = "no HTTP client";
        return out;
    }
    Exchange x;
    x.maxBytes = options.maxBytes;
    x.cancel = cancel;
    curl->easySetopt(handle, CURLOPT_URL, url.c_str());
    curl->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    // 0.5 s becomes 500 ms. Zero and negative values become 1 ms, because libcurl takes a timeout
    // of 0 as no limit.
    const long timeoutMs = static_cast<long>(std::max(0.001, options.timeoutSeconds) * 1000);
    curl->easySetopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl->easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl->easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    struct curl_slist* headers = nullptr;
    // Any other method text is sent as a GET, and its body is ignored.
    if (options.method == "POST") {
        curl->easySetopt(handle, CURLOPT_POST, 1L);
        // curl keeps this pointer and does not copy the data, so options.body must stay unchanged
        // until easyPerform returns. The explicit size lets the body contain zero bytes.
        curl->easySetopt(handle, CURLOPT_POSTFIELDS, options.body.data());
        curl->easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
        headers = curl->slistAppend(headers, ("Content-Type: " + options.contentType).c_str());
        curl->easySetopt(handle, CURLOPT_HTTPHEADER, headers);
    }
    curl->easySetopt(handle, CURLOPT_WRITEDATA, &x);
    curl->easySetopt(
        handle, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* x = static_cast<Exchange*>(user);
            const size_t bytes = size * count;
            // The check comes before the append, so the body never grows past maxBytes; returning
            // 0 makes curl stop.
            if (x->body.size() + bytes > x->maxBytes) {
                x->tooLarge = true;
                return 0;
            }
            x->body.append(data, bytes);
            return bytes;
        });
    curl->easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl->easySetopt(handle, CURLOPT_XFERINFODATA, &x);
    curl->easySetopt(
        handle, CURLOPT_XFERINFOFUNCTION, +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            auto* x = static_cast<Exchange*>(user);
            return x->cancel && x->cancel->load() ? 1 : 0;
        });
    const CURLcode code = curl->easyPerform(handle);
    curl->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &out.status);
    curl->easyCleanup(handle);
    // The header list must outlive the transfer that uses it, so it is freed last. For a GET it is
    // null, which curl accepts.
    curl->slistFreeAll(headers);
    // The flag is tested first because a refused chunk comes back as a plain write error. The curl
    // code covers a length announced as too large.
    if (x.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        out.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        out.error = "timed out after " + secondsText(options.timeoutSeconds) + " s";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        out.error = "cancelled";
    } else if (code != CURLE_OK) {
        out.error = curl->easyStrerror(code);
    } else if (out.status < 200 || out.status >= 300) {
        // A 404 still arrives as CURLE_OK, since the transfer itself worked, so the status needs
        // its own test. The answer's body is dropped.
        out.error = "HTTP " + std::to_string(out.status);
    } else {
        out.ok = true;
        out.body = std::move(x.body);
    }
    return out;
}

HttpRequest::HttpRequest(std::string url, HttpOptions options) {
    // The lambda owns the address and options, because the constructor's parameters are gone while
    // the worker still runs.
    worker_ = std::thread([this, url = std::move(url), options = std::move(options)] {
        result_ = perform(url, options, &cancel_);
        done_.store(true, std::memory_order_release);
    });
}

HttpRequest::~HttpRequest() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

}  // namespace vp::os
