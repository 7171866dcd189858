/*
 * Simulates a review service: both steps count the call, append a line to a file in the data
 * folder and answer later through after(). The caller passes the ReviewRequest from the first step
 * on to the second.
 */
#include "platform/sdk/store_review.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

constexpr const char* kFileName = "review.jsonl";
constexpr double kAnswerDelay = 0.1;  // real seconds the service takes to answer

}  // namespace

void StoreReview::requestReviewFlow(std::function<void(const ReviewRequest&)> done) {
    ++requests_;
    // Copied now, so a setRequestError() made while the answer is pending affects later requests
    // alone.
    const int error = requestError_;
    record("request", error);
    after(kAnswerDelay, [done = std::move(done), error] {
        if (done) done(ReviewRequest{error});
    });
}

void StoreReview::launchReviewFlow(const ReviewRequest& flow, std::function<void()> done) {
    ++launches_;
    // The error is recorded but does not stop the launch: `done` still runs.
    record("launch", flow.error);
    log::info("Review flow shown");
    after(kAnswerDelay, [done = std::move(done)] {
        if (done) done();
    });
}

// Without a data folder nothing is written, and a failed open is just logged; the flow goes on
// either way. Appending keeps the lines of earlier runs.
void StoreReview::record(const std::string& step, int error) const {
    if (dataDir().empty()) return;
    const std::string path = (std::filesystem::path(dataDir()) / kFileName).string();
    std::ofstream out(path, std::ios::app);
    if (!out) {
        log::error("cannot write the review file " + path);
        return;
    }
    nlohmann::json line = {{"step", step}, {"error", error}, {"time", wallClock().isoUtc()}};
    out << line.dump() << '\n';
}

// Answers already queued with after() still arrive, and the file keeps its lines.
void StoreReview::reset() {
    requestError_ = 0;
    requests_ = 0;
    launches_ = 0;
}

StoreReview& storeReview() {
    static StoreReview r;
    return r;
}

}  // namespace vp::sdk
