#pragma once
// The rewarded advertisement of the timed-reward screens (time away, the online gift): when none can
// be shown the player reads their own loading toast and nothing changes.

#include <functional>
#include <string>

namespace zavrik::screens {

constexpr const char* kTimedAdsLoading = "Ads are loading, Please try again!!";

// `onEarned` when the reward is earned; otherwise the loading toast.
void ShowTimedRewarded(const std::string& placement, std::function<void()> onEarned);

}  // namespace zavrik::screens
