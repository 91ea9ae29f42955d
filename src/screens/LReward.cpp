#include "screens/LReward.h"

namespace zavrik {

void LReward::ShowReward(const std::vector<RewardData>& /*rewards*/, bool /*showAds*/) {
    // The cells and their reveal arrive with the screen's template.
}

}  // namespace zavrik
