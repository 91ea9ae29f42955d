/*
 * Checks how remote settings texts turn into usable values, how a version text yields a number,
 * and how startup keeps the time of the first open. The settings tests write raw text into the
 * shared RemoteConfig::CONFIG() object, call DecodeData and read the decoded members, so each
 * decode starts from what the previous one left. The startup test clears TovraSdk::isInitialized
 * by hand to run the startup again in the same process.
 */
#include "AdsFixture.h"
#include "engine/storage/PreferenceStore.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

struct RemoteConfigTest : AdsFixture {};

TEST_F(RemoteConfigTest, TheBlockListIsSplitAtCommasAndTrimmed) {
    RemoteConfig& rc = RemoteConfig::CONFIG();
    EXPECT_TRUE(rc.setBlockAds.empty()) << "empty until decoded";
    rc.blockAdsStr = "  LGameOver_BtRevive ,\tUI_LKill_BtClose  ";
    rc.DecodeData();
    EXPECT_EQ(rc.setBlockAds, (std::set<std::string>{"LGameOver_BtRevive", "UI_LKill_BtClose"}));
    rc.blockAdsStr = "";
    rc.DecodeData();
    EXPECT_EQ(rc.setBlockAds.size(), 2u) << "an empty text keeps the set";
    // A wholly empty text is skipped, but an empty piece between two commas becomes an entry, so
    // three names come out.
    rc.blockAdsStr = "a,,b";
    rc.DecodeData();
    EXPECT_EQ(rc.setBlockAds, (std::set<std::string>{"a", "", "b"}));
}

TEST_F(RemoteConfigTest, APacingRecordKeepsTheDefaultsOfMissingFieldsAndABrokenOneFallsBack) {
    RemoteConfig& rc = RemoteConfig::CONFIG();
    rc.adsConfigStr = R"({"listTimeStartToShowInterstitial":[120]})";
    rc.DecodeData();
    ASSERT_TRUE(rc.adsConfig);
    EXPECT_EQ(rc.GetTimeStartToShowInterstitial(), 120);
    EXPECT_EQ(rc.adsConfig->listTimeBetweenShowInterstitial, (std::vector<float>{30, 22}));
    EXPECT_TRUE(rc.adsConfig->showAppOpenFirst);

    // One text that does not parse, one field of the wrong type, and an array where a record is
    // expected.
    for (const char* broken : {"{not json", R"({"timeStartToShowBanner":"soon"})", "[1, 2]"}) {
        LogCapture log;
        rc.adsConfigStr = broken;
        // 99 marks the old record: reading 0 afterwards proves that a failed decode puts the
        // defaults in its place.
        rc.adsConfig->timeStartToShowBanner = 99;
        rc.DecodeData();
        ASSERT_TRUE(rc.adsConfig) << broken;
        EXPECT_EQ(rc.adsConfig->timeStartToShowBanner, 0) << broken;
        EXPECT_EQ(rc.GetTimeStartToShowInterstitial(), 60) << broken;
        EXPECT_TRUE(log.Has("RemoteConfig adsConfigStr")) << broken;
    }
}

TEST_F(RemoteConfigTest, TheVersionNumberIsTheMinorPartOfTheVersionText) {
    struct Case {
        const char* text;
        int32_t number;
        bool error;
    };
    // A rejected text yields 1, which is also a possible minor part, so the error column is needed
    // to tell the two apart.
    const Case cases[] = {{"1.12", 12, false}, {"2.7", 7, false}, {"1.2.3", 2, false},
                          {"3.1.4", 1, true},  {"1.x", 1, true},  {"7", 1, true}};
    for (const Case& c : cases) {
        LogCapture log;
        AppUtils::SetVersionText(c.text);
        EXPECT_EQ(AppUtils::GetAppVersion(), c.number) << c.text;
        EXPECT_EQ(log.Has("Version Code format invalid"), c.error) << c.text;
    }
}

TEST_F(RemoteConfigTest, TheFirstStartStampsTheFirstOpenTimeAndLaterStartsReadItBack) {
    PreferenceStore& prefs = world.Get<PreferenceStore>();
    TovraSdk::isInitialized() = false;
    const int64_t first = AppUtils::CurrentTimeSeconds();
    prefs.SetInt(TovraSdk::kPrefCountPlay, 3);
    TovraSdk::InitOnStartup();
    EXPECT_TRUE(TovraSdk::isInitialized());
    EXPECT_EQ(TovraSdk::timeFirstOpen(), first);
    EXPECT_EQ(prefs.GetString(TovraSdk::kPrefTimeFirstOpen), std::to_string(first));
    EXPECT_EQ(TovraSdk::countPlay(), 3);
    EXPECT_NE(TovraAdsSdk::s_adsManager(), nullptr);

    // A fresh stamp would now be 86400 larger, so equality shows the first one was kept.
    clock.Advance(86400);
    TovraSdk::InitOnStartup();
    EXPECT_EQ(TovraSdk::timeFirstOpen(), first);

    prefs.SetString(TovraSdk::kPrefTimeFirstOpen, "yesterday");
    TovraSdk::isInitialized() = false;
    LogCapture log;
    TovraSdk::InitOnStartup();
    EXPECT_TRUE(TovraSdk::isInitialized()) << "the other services start all the same";
    EXPECT_EQ(TovraSdk::timeFirstOpen(), AppUtils::CurrentTimeSeconds());
    EXPECT_TRUE(log.Has("is not a number"));
    EXPECT_EQ(prefs.GetString(TovraSdk::kPrefTimeFirstOpen), "yesterday") << "nothing saved is lost";
}

}  // namespace
