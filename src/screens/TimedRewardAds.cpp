/*
 * Shows a rewarded advertisement without event parameters; an unearned one gives a translated
 * toast, and an empty onEarned is skipped.
 */
#include "screens/TimedRewardAds.h"

#include "publisher/TovraAdsSdk.h"
#include "screens/ScreenActions.h"

namespace zavrik::screens {

void ShowTimedRewarded(const std::string& placement, std::function<void()> onEarned) {
    Tovra::TovraAdsSdk::ShowRewarded(
        [onEarned = std::move(onEarned)](bool earned) {
            if (!earned) {
                ToastError(Tr(kTimedAdsLoading));
                return;
            }
            if (onEarned) onEarned();
        },
        placement, {});
}

}  // namespace zavrik::screens
