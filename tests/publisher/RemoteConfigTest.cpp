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

    for (const char* broken : {"{not json", R"({"timeStartToShowBanner":"soon"})", "[1, 2]"}) {
        LogCapture log;
        rc.adsConfigStr = broken;
        rc.adsConfig->timeStartToShowBanner = 99;
        rc.DecodeData();
        ASSERT_TRUE(rc.adsConfig) << broken;
        EXPECT_EQ(rc.adsConfig->timeStartToShowBanner, 0) << broken;
        EXPECT_EQ(rc.GetTimeStartToShowInterstitial(), 60) << broken;
        EXPECT_TRUE(log.Has("RemoteConfig adsConfigStr")) << broken;
    }
}

TEST_F(RemoteConfigTest, AFetchedSetOfValuesBecomesANewDecodedRecord) {
    struct Case {
        const char* name;
        const char* text;
        int32_t upAppVersion;
        bool logEnable;
        std::set<std::string> blocked;
        float firstInterstitial;
    };
    const Case cases[] = {
        {"nothing fetched", "{}", -1, true, {"test1", "test2"}, 60},
        {"values as text",
         R"({"upAppVersion":" 7 ","logEnable":"False","blockAdsStr":" LGameOver_BtRevive , UI_LKill_BtClose ",
             "adsConfigStr":"{\"listTimeStartToShowInterstitial\":[120]}"})",
         7,
         false,
         {"LGameOver_BtRevive", "UI_LKill_BtClose"},
         120},
        {"values of the field's type",
         R"({"upAppVersion":3,"logEnable":true,"adsConfigStr":{"listTimeStartToShowInterstitial":[15, 90]}})",
         3,
         true,
         {"test1", "test2"},
         15},
        {"unknown keys and nulls",
         R"({"upAppVersion":null,"somethingElse":"x","isTestMode":"true"})",
         -1,
         true,
         {"test1", "test2"},
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteConfig::CONFIG() = RemoteConfig{};
        LogCapture log;
        std::string error;
        ASSERT_TRUE(RemoteConfig::LoadFromJsonText(c.text, &error)) << error;
        const RemoteConfig& rc = RemoteConfig::CONFIG();
        EXPECT_EQ(rc.upAppVersion, c.upAppVersion);
        EXPECT_EQ(rc.logEnable, c.logEnable);
        EXPECT_EQ(rc.setBlockAds, c.blocked) << "decoded at once";
        EXPECT_EQ(rc.GetTimeStartToShowInterstitial(), c.firstInterstitial);
        EXPECT_EQ(rc.adsConfig->listTimeBetweenShowInterstitial, (std::vector<float>{30, 22}));
        EXPECT_FALSE(rc.isTestMode);
        EXPECT_TRUE(log.Has("LoadRemoteConfig Complete: {\"upAppVersion\":"));
    }
}

TEST_F(RemoteConfigTest, AValueThatCannotBeConvertedAbandonsTheLoadAndTheLastRecordStays) {
    ASSERT_TRUE(RemoteConfig::LoadFromJsonText(R"({"upAppVersion":"4","blockAdsStr":"LQuest_Btx2Ad"})"));
    RemoteConfig::CONFIG().SetTestMode();
    const RemoteConfig before = RemoteConfig::CONFIG();
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"upAppVersion\":", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"upAppVersion":"five"})", "upAppVersion"},
        {R"({"upAppVersion":"5.5"})", "upAppVersion"},
        {R"({"upAppVersion":5.5})", "upAppVersion"},
        {R"({"upAppVersion":"99999999999"})", "upAppVersion"},
        {R"({"upAppVersion":[5]})", "upAppVersion"},
        {R"({"logEnable":"yes"})", "logEnable"},
        {R"({"logEnable":1})", "logEnable"},
        {R"({"blockAdsStr":["a","b"]})", "blockAdsStr"},
        {R"({"adsConfigStr":42})", "adsConfigStr"},
        {R"({"blockAdsStr":"new","upAppVersion":"x"})", "upAppVersion"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(RemoteConfig::LoadFromJsonText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        EXPECT_TRUE(log.Has("LoadRemoteConfig abandoned")) << c.text;
        EXPECT_EQ(RemoteConfig::CONFIG(), before) << c.text;
    }
    ASSERT_TRUE(RemoteConfig::LoadFromJsonText(R"({"upAppVersion":"6"})"));
    EXPECT_EQ(RemoteConfig::CONFIG().upAppVersion, 6);
    EXPECT_TRUE(RemoteConfig::CONFIG().isTestMode) << "a test scene's switch outlives a load";
    EXPECT_EQ(RemoteConfig::CONFIG().setBlockAds, (std::set<std::string>{"test1", "test2"}))
        << "a key missing from the new set takes the built-in value";
}

TEST_F(RemoteConfigTest, TheVersionNumberIsTheMinorPartOfTheVersionText) {
    struct Case {
        const char* text;
        int32_t number;
        bool error;
    };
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
