/*
 * Follows the banner calls through three states: refused before InitAds, shown and logged after
 * it, and answered with true but not shown once SetDevelop was called. The stored open count is
 * written first because InitAds picks it up.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbAdsSdk.h"

using namespace zavrik;

namespace {

TEST(NimbAdsSdk, TheDebugBannerShowsUnlessTheDeveloperStateIsOn) {
    World world;
    world.Get<PreferenceStore>().SetInt(NimbAdsSdk::kPrefOpenAdsCount, 3);
    EXPECT_FALSE(NimbAdsSdk::IsBannerOKToShow()) << "no manager before InitAds";
    EXPECT_FALSE(NimbAdsSdk::ShowBanner(NimbAdsBannerPosition::Bottom));
    EXPECT_TRUE(NimbAdsSdk::_lockBanner());

    NimbAdsSdk::InitAds();
    EXPECT_EQ(NimbAdsSdk::s_openAdCount(), 3);
    log::Capture log;
    EXPECT_TRUE(NimbAdsSdk::IsBannerOKToShow());
    EXPECT_TRUE(NimbAdsSdk::ShowBanner(NimbAdsBannerPosition::Top));
    NimbAdsSdk::HideBanner();
    EXPECT_TRUE(log.Contains("Ads: Show banner called"));
    EXPECT_TRUE(log.Contains("Ads: Hide banner called"));

    // The earlier banner left the same message in the capture, which would make the check below
    // fail.
    log.Clear();
    NimbAdsSdk::SetDevelop();
    EXPECT_TRUE(NimbAdsSdk::ShowBanner(NimbAdsBannerPosition::Bottom));
    EXPECT_FALSE(log.Contains("Ads: Show banner called")) << "answered without showing";
}

}  // namespace
