// StoreReview: the platform's in-app review service stand-in. A review flow is requested, then
// launched; each step is recorded and written to the data folder (review.jsonl).
#pragma once

#include <functional>
#include <string>

namespace vp::sdk {

// What the service answered to a review-flow request (0: no error).
struct ReviewRequest {
    int error = 0;
};

class StoreReview {
public:
    // Asks for a review flow; `done` runs in the services phase with the answer.
    void requestReviewFlow(std::function<void(const ReviewRequest&)> done);
    // Shows the review flow obtained from a successful request; `done` runs when it closes.
    void launchReviewFlow(const ReviewRequest& flow, std::function<void()> done);
    // The error the next requests answer with (0: they succeed).
    void setRequestError(int error) { requestError_ = error; }
    int requestCount() const { return requests_; }
    int launchCount() const { return launches_; }
    // Back to the state at start-up (tests).
    void reset();

private:
    void record(const std::string& step, int error) const;
    int requestError_ = 0;
    int requests_ = 0;
    int launches_ = 0;
};

// The process-wide review service.
StoreReview& storeReview();

}  // namespace vp::sdk
