#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "publisher/TovraAdsSdk.h"

using namespace zavrik;

// Every rewarded video that closes resumes a paused run and counts in the profile's daily counter;
// a new player's scene starts with interstitials locked.
TEST(RewardedVideo, AClosedVideoResumesTheRunAndCountsAndTheSceneUnsubscribesWhenItGoes) {
    TempDir dir;
    auto bw = std::make_unique<BattleWorld>(5, dir.path);
    bw->StartScene();
    EXPECT_FALSE(Tovra::TovraAdsSdk::_lockBanner());
    EXPECT_TRUE(Tovra::TovraAdsSdk::_lockInter()) << "a player who never killed sees no interstitial";
    bw->gc->PauseGame(false);
    ASSERT_EQ(bw->world.time().timeScale, 0.0f);
    const double before = bw->db->GetQuestCountToday(false);
    Tovra::TovraAdsSdk::_onRewardAdComplete().Invoke();
    EXPECT_EQ(bw->world.time().timeScale, 1.0f);
    EXPECT_EQ(bw->db->GetQuestCountToday(false), before + 1);
    const size_t listeners = Tovra::TovraAdsSdk::_onRewardAdComplete().ListenerCount();
    GameObject::Destroy(bw->gc->gameObject());
    bw->Step();
    EXPECT_EQ(Tovra::TovraAdsSdk::_onRewardAdComplete().ListenerCount(), listeners - 1);
    Tovra::TovraAdsSdk::_onRewardAdComplete().Invoke();  // nobody left to call: no crash
}
