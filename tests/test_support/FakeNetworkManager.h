#pragma once
// A connectivity check the test answers by hand: every check waits until Answer() (or answers at
// once with `autoAnswer`), and the checks asked for are counted.

#include <optional>
#include <utility>
#include <vector>

#include "services/NimbNetworkManager.h"

namespace zavrik::testing {

class FakeNetworkManager : public NimbNetworkManager {
  public:
    std::optional<ConnectionResult> autoAnswer;
    int checks = 0;

    void CheckConnection(CompleteMethod completeMethod) override {
        ++checks;
        if (autoAnswer) {
            completeMethod(*autoAnswer);
            return;
        }
        pending_.push_back(std::move(completeMethod));
    }
    size_t Pending() const { return pending_.size(); }
    // Answers every waiting check with `r`.
    void Answer(ConnectionResult r) {
        auto waiting = std::move(pending_);
        pending_.clear();
        for (auto& fn : waiting) fn(r);
    }

  private:
    std::vector<CompleteMethod> pending_;
};

}  // namespace zavrik::testing
