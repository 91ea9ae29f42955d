/*
 * Pins the saved form of a profile down to the character, then checks how the reader treats it.
 * One awkward profile is written and compared with a golden text, and that same text is read and
 * written again, so writer and reader are held to one format. The remaining tests cover what the
 * reader tolerates, and how it separates a file with no profile from one it cannot read.
 */
#include <gtest/gtest.h>

#include "profile/UserDataJson.h"

using namespace zavrik;

namespace {

// A profile with the values that are easy to get wrong: large and small doubles, whole doubles,
// text outside ASCII, absent lists and an absent string member's neighbour.
UserData Awkward() {
    // Members not set here, such as collection and lastSignout, keep their defaults and still
    // appear in the golden text.
    UserData u;
    u.gold = 1e15;
    u.kills = std::vector<UserKill>{{1, 100}, {2, 0.5}};
    u.skins = std::vector<UserSkin>{{1001, 1, 100, 12.5, 1, false}};
    u.totalKill = 123456789012345.0;
    u.rank = 500;
    u.stage = 3;
    u.shadow = 4;
    u.country = "\xc4\x88\"\\\xc3\xa9\xf0\x9f\x98\x80\n";  // Ĉ " \ é 😀 line feed
    u.isShowRate = true;
    u.countShowRate = 12;
    u.lastSignin = "20260102030405";
    u.userTree = UserTree{2, 1.5e-7, 3600, "20260101120000"};
    // An absent list is written as null, whereas the empty bonusItems below is written as []. The
    // two must stay distinct through a round trip.
    u.quests.reset();
    u.questInfo = std::vector<QuestInfo>{{2, 0.1, "20260102"}};
    u.bonusItems = std::vector<StorageBonus>{};
    u.onineRewards = std::vector<RewardData>{{BonusType::MONEY, 1000}, {BonusType::HEART, 2}};
    u.userBlindBox.reset();
    u.userBlindBoxPlayAds = std::vector<UserBlindBoxPlayAds>{{3, 2, "20260102101010"}};
    return u;
}

constexpr const char* kAwkwardText =
    R"({"gold":1E+15,"kills":[{"level":1,"kill":100.0},{"level":2,"kill":0.5}],)"
    R"("skins":[{"id":1001,"quality":1,"percent":100.0,"bonusExp":12.5,"level":1,"isUse":false}],)"
    R"("totalKill":123456789012345.0,"rank":500,"stage":3,"collection":0,"shadow":4,)"
    R"("country":"\u0108\"\\\u00e9\ud83d\ude00\u000a","isShowRate":true,"countShowRate":12,)"
    R"("lastSignin":"20260102030405","lastSignout":"",)"
    R"("userTree":{"index":2,"gold":1.5E-07,"time":3600.0,"lastPlant":"20260101120000"},)"
    R"("quests":null,"questInfo":[{"id":2,"count":0.1,"timeUpdate":"20260102"}],"bonusItems":[],)"
    R"("lastOnlineReward":"","onineRewards":[{"type":10,"quantity":1000},{"type":1,"quantity":2}],)"
    R"("userBlindBox":null,"userBlindBoxPlayAds":[{"id":3,"count":2,"lastPlay":"20260102101010"}]})";

}  // namespace

TEST(UserDataJson, WritesTheGoldenText) {
    EXPECT_EQ(UserDataJson::Write(Awkward()), kAwkwardText);
    // A fresh profile is not all zeros: shadow starts at 1, country at US, and quests is the one
    // list that starts absent instead of empty.
    EXPECT_EQ(
        UserDataJson::Write(UserData{}),
        R"({"gold":0.0,"kills":[],"skins":[],"totalKill":0.0,"rank":0,"stage":0,"collection":0,"shadow":1,)"
        R"("country":"US","isShowRate":false,"countShowRate":0,"lastSignin":"","lastSignout":"",)"
        R"("userTree":{"index":0,"gold":0.0,"time":0.0,"lastPlant":""},"quests":null,"questInfo":[],)"
        R"("bonusItems":[],"lastOnlineReward":"","onineRewards":[],"userBlindBox":[],"userBlindBoxPlayAds":[]})");
}

TEST(UserDataJson, TheGoldenTextReadsBackToTheSameProfile) {
    ProfileReadResult r = UserDataJson::Read(kAwkwardText);
    ASSERT_EQ(r.status, ProfileReadResult::Status::Read) << r.error;
    EXPECT_EQ(r.user->country, Awkward().country);
    EXPECT_FALSE(r.user->quests.has_value());
    EXPECT_FALSE(r.user->userBlindBox.has_value());
    EXPECT_EQ(r.user->userTree->gold, 1.5e-7);
    // Writing the result again covers the members not compared one by one above: a value lost or
    // altered in reading would change the text.
    EXPECT_EQ(UserDataJson::Write(*r.user), kAwkwardText);
}

TEST(UserDataJson, ReaderIsLenientWhereTheFormatAllowsIt) {
    // Integers for doubles, unknown members anywhere, missing members keep their defaults.
    ProfileReadResult r = UserDataJson::Read(
        R"({"gold":5,"vip":{"level":3},"kills":[{"level":2,"kill":7,"extra":[1]},null],"rank":3.0,)"
        R"("userTree":null,"skins":null,"lastSignout":null})");
    // Has to be an ASSERT, since the user is dereferenced right after it.
    ASSERT_EQ(r.status, ProfileReadResult::Status::Read) << r.error;
    const UserData& u = *r.user;
    EXPECT_EQ(u.gold, 5.0);
    ASSERT_EQ(u.kills->size(), 1u) << "a null entry carries nothing";
    EXPECT_EQ((*u.kills)[0].kill, 7.0);
    // 3.0 is accepted for an integer because it has no fraction; 2.5 is refused in the last test.
    EXPECT_EQ(u.rank, 3);
    EXPECT_FALSE(u.userTree.has_value());
    // An explicit null makes a list absent, while a list missing from the text, like questInfo
    // below, keeps its default and is present but empty.
    EXPECT_FALSE(u.skins.has_value());
    EXPECT_EQ(u.lastSignout, "");
    EXPECT_EQ(u.shadow, 1);
    EXPECT_EQ(u.country, "US");
    ASSERT_TRUE(u.questInfo.has_value());
    EXPECT_TRUE(u.questInfo->empty());
}

TEST(UserDataJson, TellsAnEmptyFileFromOneThatIsNotAProfile) {
    for (const char* text : {"", "  \r\n", "null"})
        EXPECT_EQ(UserDataJson::Read(text).status, ProfileReadResult::Status::NoProfile)
            << '"' << text << '"';

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"gold":12)", "parse error"},
        {R"([1,2])", "expected an object at the top level, found array"},
        {R"("text")", "found string"},
        {R"({"gold":"many"})", "gold: expected a number, found string"},
        {R"({"gold":null})", "gold: expected a number, found null"},
        {R"({"rank":2.5})", "rank: expected a whole number, found 2.5"},
        {R"({"rank":3000000000})", "rank: out of the 32-bit range"},
        {R"({"rank":-3e9})", "rank: out of the 32-bit range"},
        {R"({"gold":1e400})", "number overflow parsing '1e400'"},
        {R"({"kills":{}})", "kills: expected a list, found object"},
        {R"({"kills":[5]})", "kills[0]: expected an object, found number"},
        {R"({"skins":[{"id":1,"isUse":1}]})", "skins[0].isUse: expected true or false, found number"},
        {R"({"country":5})", "country: expected a text, found number"},
        {R"({"country":"\ud800"})", "parse error"},
    };
    for (const Case& c : cases) {
        ProfileReadResult r = UserDataJson::Read(c.text);
        EXPECT_EQ(r.status, ProfileReadResult::Status::Unreadable) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
    }
}
