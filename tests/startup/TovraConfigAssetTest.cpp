// The publisher's configuration asset: the shipped one, and what a broken one leads to.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "publisher/TovraConfigAsset.h"

using namespace zavrik;
using namespace zavrik::Tovra;
using zavrik::test::LogLines;
using zavrik::test::StartupFixture;

// The shipped asset names the desktop's ad units and keys and leaves every outside address empty:
// the game as shipped sends nothing anywhere.
TEST(TovraConfigAsset, TheShippedAssetKeepsEveryAddressEmpty) {
    Resources resources({ZAVRIK_ASSET_DIR});
    std::string error;
    // Load also returns a usable record when reading fails, so the empty error is what shows that
    // the values checked below come from the shipped asset.
    TovraConfig c = TovraConfigAsset::Load(resources, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.maxRewarded, "simulated-rewarded");
    EXPECT_EQ(c.maxAppOpen, "simulated-appopen");
    EXPECT_FALSE(c.adjustAppToken.empty());
    // Pointers into `c` let one loop check nine text members. The list is kept by hand: a new
    // address member is not covered until it is added here.
    for (const std::string* address :
         {&c.eventLogBaseUrl, &c.gameLogUrl, &c.updateNoticeUrl, &c.searchSiteUrl, &c.remoteConfigSource,
          &c.webServiceBaseUrl, &c.rankSocketUrl, &c.storePageUrl, &c.prefPassphrase})
        EXPECT_EQ(*address, "");
    EXPECT_TRUE(c.connectivitySites.empty());
}

TEST(TovraConfigAsset, EverySettingIsReadAndCommentsAndUnknownMembersAreSkipped) {
    TovraConfig c;
    std::string error;
    std::vector<std::string> unknown;
    // One member of each kind: text, true/false, a list of addresses, a wss address, a plain file
    // name and a market link. The scheme rules therefore differ between members.
    ASSERT_TRUE(TovraConfigAsset::Read(R"({"_": "a comment", "appToken": "k1", "freeAds": true,
        "gameLogUrl": "https://logs.example:6060/game-logs", "updateNoticeUrl": "http://n.example/x",
        "connectivitySites": ["https://a.example", "http://b.example"], "rankSocketUrl": "wss://r.example",
        "remoteConfigSource": "remote.json", "storePageUrl": "market://details?id=z", "maxBanner": "b",
        "admobAppId": "other network"})",
                                       c, error, &unknown))
        << error;
    EXPECT_EQ(c.appToken, "k1");
    EXPECT_TRUE(c.freeAds);
    EXPECT_EQ(c.gameLogUrl, "https://logs.example:6060/game-logs");
    EXPECT_EQ(c.updateNoticeUrl, "http://n.example/x") << "read as written; the fetch itself refuses http";
    EXPECT_EQ(c.connectivitySites, (std::vector<std::string>{"https://a.example", "http://b.example"}));
    EXPECT_EQ(c.rankSocketUrl, "wss://r.example");
    EXPECT_EQ(c.remoteConfigSource, "remote.json");
    EXPECT_EQ(c.storePageUrl, "market://details?id=z");
    EXPECT_EQ(c.maxBanner, "b");
    EXPECT_EQ(c.maxRewarded, "") << "a missing member keeps its built-in value";
    // "_" is missing from the list, so it counts as a comment, while "admobAppId" is reported and
    // still does not make Read fail.
    EXPECT_EQ(unknown, std::vector<std::string>{"admobAppId"});
}

// A broken asset is refused as a whole, with the member named; the game then runs on the built-in
// record, which is offline.
TEST_F(StartupFixture, ABrokenAssetIsAClearErrorAndTheBuiltInRecordIsUsed) {
    // `error` is only the expected start of the message.
    struct Case {
        const char* text;
        const char* error;
    };
    // From the outside in: text that does not parse, a wrong top level, wrong member types, then
    // unacceptable schemes. In the list case the first entry is good, so a single bad entry is
    // enough to refuse the asset.
    for (Case c :
         {Case{"", "not valid JSON"}, Case{"[1]", "not a JSON object"},
          Case{R"({"gameLogUrl": 5})", "\"gameLogUrl\" is not a text"},
          Case{R"({"freeAds": "yes"})", "\"freeAds\" is not true or false"},
          Case{R"({"eventLogBaseUrl": "ftp://x"})", "\"eventLogBaseUrl\" is not an http(s) address"},
          Case{R"({"connectivitySites": ["https://a", 3]})", "\"connectivitySites\" holds an entry"},
          Case{R"({"rankSocketUrl": "javascript:x"})", "\"rankSocketUrl\" is not an http(s) address"}}) {
        SCOPED_TRACE(c.text);
        // Filled beforehand so that a failed Read can be seen to leave the caller's record alone.
        TovraConfig kept;
        kept.appToken = "kept";
        std::string error;
        EXPECT_FALSE(TovraConfigAsset::Read(c.text, kept, error));
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
        // message begins with `c.error`, npos otherwise.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(kept.appToken, "kept");
    }

    std::filesystem::create_directories(dir.File("data/TovraSdk"));
    // "appToken" is valid and stands before the bad member. Getting "test" back below, not "x",
    // proves that nothing of a half-good asset is kept.
    std::ofstream(dir.File("data/TovraSdk/Tovra.TovraConfig.json"))
        << R"({"appToken": "x", "gameLogUrl": 1})";
    // Must exist before Load runs, or the line it logs would not be captured.
    LogLines log;
    std::string error;
    TovraConfig c = TovraConfigAsset::Load(Resources({dir.path}), &error);
    EXPECT_EQ(error, "\"gameLogUrl\" is not a text");
    EXPECT_TRUE(log.Has("runs offline on the built-in configuration"));
    EXPECT_EQ(c.appToken, "test");
    EXPECT_EQ(c.gameLogUrl, "");

    // Cleared so that the text of the previous failure cannot be taken for this one. An absent
    // asset gives its own short error, apart from a broken one.
    error.clear();
    c = TovraConfigAsset::Load(Resources({dir.File("nowhere")}), &error);
    EXPECT_EQ(error, "missing");
}
