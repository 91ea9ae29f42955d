#pragma once
// The store's in-app review facility, as the rating flow sees it: prepare a review request, then
// launch the review flow with it. Both answer later, through their callbacks, on the main thread.
// A flow that ran to its end says nothing about what the player chose.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zavrik {

// A prepared review request; one launch uses it up.
struct StoreReviewRequest {
    int64_t id = 0;
};

class IStoreReview {
  public:
    virtual ~IStoreReview() = default;
    // Asks the store for a review request; `done` gets it, or none when the store refuses.
    virtual void RequestReviewFlow(std::function<void(std::optional<StoreReviewRequest>)> done) = 0;
    // Shows the review flow of `request`; `done(true)` once it has ended, `done(false)` when it could
    // not be shown.
    virtual void LaunchReviewFlow(StoreReviewRequest request, std::function<void(bool ok)> done) = 0;
    // This application's page in the store, without a query; empty when there is none.
    virtual std::string StorePageUrl() const = 0;
};

}  // namespace zavrik
