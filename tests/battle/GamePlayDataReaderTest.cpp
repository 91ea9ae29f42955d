/*
 * Checks how the gameplay table is read from JSON: the shipped table has to pass, and a changed
 * one has to be refused with messages that name the file, the field and the row. Most tests take
 * the shipped table, alter it in memory and pass the text to Read, which returns its problems as a
 * list. LoadFromFile works on a real file and throws a DataError carrying that list instead.
 * Problems in the values are collected together, while text that cannot be parsed ends the reading
 * with a single message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "battle/data/GamePlayDataReader.h"
#include "engine/Files.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using json = nlohmann::json;

namespace {

// The file is parsed anew on each call, so a caller can alter its copy without affecting another
// case.
json Shipped() {
    return json::parse(files::ReadAll(GamePlayData::ShippedPath()).value());
}

// Joins the problems one to a line, both for searching them and for showing them when a check
// fails.
std::string AllProblems(const GamePlayDataReadResult& r) {
    std::string s;
    for (const auto& p : r.problems) s += p + "\n";
    return s;
}

}  // namespace

TEST(GamePlayDataReader, TheShippedTablePassesAndHoldsWhatTheGameNeeds) {
    GamePlayDataReadResult r = GamePlayDataReader::ReadFile(GamePlayData::ShippedPath());
    ASSERT_TRUE(r.ok()) << AllProblems(r);
    const GamePlayData& d = r.data;
    EXPECT_EQ(d.enemyIDs.size(), 12u);
    // The base form of a species has the character id 1000 + id, so species 1 needs a row with id
    // 1001.
    for (int32_t id : d.enemyIDs) EXPECT_NE(d.GetCharactorDataById(1000 + id), nullptr) << id;
    // Every species of the table is a dino model the pools can make.
    std::set<int32_t> models;
    // The model list is read straight from the assets, independently of the reader, so a species
    // added to the table without a model is caught here and not when a pool tries to make it.
    json modelList =
        json::parse(files::ReadAll(std::string(ZAVRIK_ASSET_DIR) + "/models/models.json").value());
    for (const json& m : modelList["species"]) models.insert(m["id"].get<int32_t>());
    for (int32_t id : d.enemyIDs) EXPECT_EQ(models.count(id), 1u) << "no model for species " << id;
    EXPECT_EQ(d.bonusRates.size(), 5u);
    EXPECT_EQ(d.dailyRewards.size(), 7u);
    EXPECT_EQ(d.dataShadows.size(), 10u);
    EXPECT_GE(d.treeDatas.prices.size(), 3u);
    std::set<GameQuest> kinds;
    bool adQuest = false;
    for (const DataQuest& q : d.listQuest) {
        // The set drops repeats, so its size is the number of different quest kinds and not of
        // quests.
        kinds.insert(q.typeQuest);
        adQuest |= q.isAds;
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_TRUE(adQuest);
    // Names and numbers both name an enumeration value.
    EXPECT_EQ(d.bonusRates[0].bonusType, BonusType::HEART);
    EXPECT_EQ(d.frenzies.front(), FrenzyType::CRAZY_DINO);
    // The last rows are open-ended: a very high level still has a spawn interval and a level spread.
    Random random(1);
    // Level 5000 is far above the closed rows, so it has to be served by the open-ended last one;
    // the fixed seed makes the draw repeatable.
    EXPECT_GT(d.GetTimeSpwanNext(5000, random), 0.5f);
    EXPECT_NE(d.GetTimeSpwanNext(5000, random), 1.0f);
}

TEST(GamePlayDataReader, KillGoldGrowthMayBeLeftOutAndIsThenFlat) {
    json j = Shipped();
    j.erase("goldGrowth");
    GamePlayDataReadResult r = GamePlayDataReader::Read(j.dump(2), "old.json");
    ASSERT_TRUE(r.ok()) << AllProblems(r);
    EXPECT_EQ(r.data.goldGrowth, 1.0f);
    // A growth factor of 1 leaves the amount unchanged, so the 6 passed in comes back as 6.
    EXPECT_EQ(r.data.GetKillGold(40, 6), 6);
}

TEST(GamePlayDataReader, ABrokenTableIsRejectedWithTheFieldAndTheRow) {
    // One edit to the shipped table and the message it has to cause. The edits lean on the present
    // rows: moving the start of listT[2] to 9 uncovers level 8, and starting listT[1] at 3
    // overlaps listT[0], which ends at 3. A change to the shipped rows can therefore require new
    // numbers here.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"a gap in listT", [](json& j) { j["listT"][2]["lvMin"] = 9; },
         "bad.json: listT[2]: level 8 is not covered"},
        {"an overlap in listT", [](json& j) { j["listT"][1]["lvMin"] = 3; }, "bad.json: listT[1]: overlaps"},
        {"listK ends", [](json& j) { j["listK"].back()["lvMax"] = 100; },
         "bad.json: listK[6]: levels from 101 up"},
        {"inverted row", [](json& j) { j["listT"][0]["lvMin"] = 4; },
         "bad.json: listT[0]: lvMin 4 is greater than lvMax 3"},
        {"no species", [](json& j) { j["enemyIDs"] = json::array(); }, "bad.json: enemyIDs: is empty"},
        {"species without character", [](json& j) { j["enemyIDs"].push_back(13); },
         "bad.json: dataChars: no row for the base form 1013 of enemyIDs[12] = 13"},
        {"form of no species", [](json& j) { j["dataChars"][12]["id"] = 2013; },
         "bad.json: dataChars[12].id: 2013 is not a form of any species"},
        {"repeated character", [](json& j) { j["dataChars"][1]["id"] = 1001; },
         "bad.json: dataChars[1].id: 1001 repeats dataChars[0]"},
        {"no frenzy", [](json& j) { j["frenzies"] = json::array(); }, "bad.json: frenzies: is empty"},
        {"levelBoss 0", [](json& j) { j["levelBoss"] = 0; }, "bad.json: levelBoss: 0 must be greater than 0"},
        {"levelBonus 0", [](json& j) { j["levelBonus"] = 0; },
         "bad.json: levelBonus: 0 must be greater than 0"},
        {"coin count bounds", [](json& j) { j["maxBonusCount"] = j["minBonusCount"]; },
         "bad.json: maxBonusCount: 8 must be greater than minBonusCount 8"},
        {"coin value bounds", [](json& j) { j["minBonus"] = 12; },
         "bad.json: maxBonus: 10 must be greater than minBonus 12"},
        {"tree lengths", [](json& j) { j["treeDatas"]["times"].erase(0); },
         "bad.json: treeDatas: prices, rewards and times must have the same length (they have 4, 4 and 3)"},
        {"empty tree",
         [](json& j) {
             // The three lists are emptied together so that their lengths still agree; emptying
             // one alone would bring up the length message instead.
             j["treeDatas"]["prices"] = j["treeDatas"]["rewards"] = j["treeDatas"]["times"] = json::array();
         },
         "bad.json: treeDatas.prices: is empty"},
        {"six days", [](json& j) { j["dailyRewards"].erase(6); },
         "bad.json: dailyRewards: has 6 rows; the daily reward screen shows 7 days"},
        {"day out of order", [](json& j) { j["dailyRewards"][2]["id"] = 4; },
         "bad.json: dailyRewards[2].id: 4 should be day 3"},
        {"day grants no character", [](json& j) { j["dailyRewards"][2]["reward"] = 1099; },
         "bad.json: dailyRewards[2].reward: 1099 is not a character id"},
        {"nine shadows", [](json& j) { j["dataShadows"].erase(9); }, "bad.json: dataShadows: has 9 rows"},
        {"shadow id", [](json& j) { j["dataShadows"][3]["id"] = 11; },
         "bad.json: dataShadows[3].id: 11 should be 4"},
        {"free gold quest not first", [](json& j) { std::swap(j["listQuest"][0], j["listQuest"][1]); },
         "bad.json: listQuest[1].typeQuest: a COIN_FREE quest must be the first row"},
        {"timed bonus text", [](json& j) { j["bonusRates"][2]["desc"] = "Double experience"; },
         "bad.json: bonusRates[2].desc: a timed bonus shows its duration"},
        // Reading problems.
        {"shrinking kill gold", [](json& j) { j["goldGrowth"] = 0.5; },
         "bad.json: goldGrowth: 0.5 must be at least 1"},
        {"text for a number", [](json& j) { j["tFrenzy"] = "45"; },
         "bad.json: tFrenzy: expected a number, found the text \"45\""},
        {"fraction for a count", [](json& j) { j["dataChars"][3]["price"] = 10.5; },
         "bad.json: dataChars[3].price: expected a whole number, found 10.5"},
        {"missing field", [](json& j) { j["listK"][1].erase("value"); }, "bad.json: listK[1].value: missing"},
        {"misspelt field", [](json& j) { j["dataShadows"][0]["rnak"] = 3; },
         "bad.json: dataShadows[0].rnak: unknown field"},
        {"unknown kind", [](json& j) { j["bonusRates"][0]["bonusType"] = "HEARTS"; },
         "bad.json: bonusRates[0].bonusType: unknown value \"HEARTS\""},
        {"unknown kind number", [](json& j) { j["frenzies"][0] = 9; },
         "bad.json: frenzies[0]: unknown value 9"},
        {"out of range", [](json& j) { j["startKill"] = 3000000000LL; },
         "bad.json: startKill: 3000000000 is out of the 32-bit range"},
        {"not a list", [](json& j) { j["enemyIDs"] = 5; },
         "bad.json: enemyIDs: expected a list, found the number 5"},
        {"float out of range for a count", [](json& j) { j["startKill"] = 1e20; },
         "bad.json: startKill: 1e+20 is out of the 32-bit range"},
        {"float out of range for a float", [](json& j) { j["tFrenzy"] = 1e300; },
         "bad.json: tFrenzy: number out of range"},
        // The largest id has no base form 1000 + id to look up.
        {"species id at the top of the range", [](json& j) { j["enemyIDs"].push_back(2147483647); },
         "bad.json: enemyIDs[12]: 2147483647 must be a model id from 1 to 999"},
        {"negative species id", [](json& j) { j["enemyIDs"].push_back(-2147483647 - 1); },
         "bad.json: enemyIDs[12]: -2147483648 must be a model id from 1 to 999"},
    };
    for (const Case& c : cases) {
        json j = Shipped();
        c.breakIt(j);
        GamePlayDataReadResult r = GamePlayDataReader::Read(j.dump(2), "bad.json");
        // The message is searched for within all the problems, because one edit can cause further
        // ones; removing a row, for example, may also upset a check that refers to it.
        EXPECT_NE(AllProblems(r).find(c.message), std::string::npos) << c.what << ":\n" << AllProblems(r);
    }
}

TEST(GamePlayDataReader, EveryProblemIsListedAndCommentsAreAllowed) {
    json j = Shipped();
    j["levelBoss"] = 0;
    j["frenzies"] = json::array();
    // Keys that start with an underscore are taken as comments, at the top level and inside a row
    // alike. Any other unknown key is a problem, so the expected count of two also proves that
    // these were skipped.
    j["_note"] = "designer comment";
    j["dataChars"][0]["_why"] = "the starter";
    GamePlayDataReadResult r = GamePlayDataReader::Read(j.dump(), "bad.json");
    EXPECT_EQ(r.problems.size(), 2u) << AllProblems(r);
}

TEST(GamePlayDataReader, SyntaxErrorsNameTheLine) {
    // The colon after dTmin is left out on the third line of the text, and the message has to name
    // that line.
    GamePlayDataReadResult r =
        GamePlayDataReader::Read("{\n  \"dTmax\": 0.8,\n  \"dTmin\" 0.2\n}", "bad.json");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("bad.json: parse error at line 3"), std::string::npos) << r.problems[0];
    // This text is valid JSON but an array, so it passes the parser and is refused by the check on
    // the top level.
    r = GamePlayDataReader::Read("[1, 2]", "bad.json");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], "bad.json: (top level): expected an object, found array");
}

TEST(GamePlayDataReader, ANumberBeyondTheRangeOfADoubleNamesItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // These numbers are valid JSON but too large for a double, whose limit is about 1.8e308.
    // Columns count from 1 and point at the first character of the number, its sign included: in
    // the first case two spaces, the quoted name, the colon and a space fill columns 1 to 11, so
    // the number is at 12.
    const Case cases[] = {
        {"{\n  \"dTmax\": 1e400\n}", "bad.json: number out of range at line 2, column 12: 1e400"},
        {"{\"dTmin\": 0.2, \"dTmax\": -1.5E+999}",
         "bad.json: number out of range at line 1, column 25: -1.5E+999"},
        {"[1e309]", "bad.json: number out of range at line 1, column 2: 1e309"},
    };
    for (const Case& c : cases) {
        GamePlayDataReadResult r = GamePlayDataReader::Read(c.text, "bad.json");
        ASSERT_EQ(r.problems.size(), 1u) << c.text << "\n" << AllProblems(r);
        EXPECT_EQ(r.problems[0], c.message);
    }
    // The shipped table with one number made too large: the same error, not a crash.
    std::string text = Shipped().dump(2);
    // The search text contains the space after the colon, which the indented dump writes and the
    // compact one does not.
    size_t at = text.find("\"tFrenzy\": ");
    ASSERT_NE(at, std::string::npos);
    // The search text is 11 characters long, so the insertion lands right before the old value.
    // The old value then follows the key "_was", which keeps the text well formed and leaves the
    // huge number as its one problem.
    text.insert(at + 11, "1e400, \"_was\": ");
    GamePlayDataReadResult r = GamePlayDataReader::Read(text, "bad.json");
    ASSERT_EQ(r.problems.size(), 1u) << AllProblems(r);
    EXPECT_NE(r.problems[0].find("bad.json: number out of range at line "), std::string::npos)
        << r.problems[0];
    TempDir dir;
    std::string path = dir.File("gameplay.json");
    ASSERT_EQ(files::WriteAtomic(path, text), "");
    // The same text read from disk must end in a DataError too, not in an exception of the JSON
    // library.
    EXPECT_THROW(GamePlayData::LoadFromFile(path), DataError);
}

TEST(GamePlayDataReader, LoadingABadFileStopsWithEveryProblem) {
    TempDir dir;
    json j = Shipped();
    j["levelBoss"] = 0;
    j["levelBonus"] = -1;
    std::string path = dir.File("gameplay.json");
    ASSERT_EQ(files::WriteAtomic(path, j.dump()), "");
    try {
        GamePlayData::LoadFromFile(path);
        // Reached when nothing was thrown, which would otherwise let the test pass without running
        // its checks.
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.problems().size(), 2u);
        std::string what = e.what();
        // The messages begin with the full path here, where Read used the name it was given, and
        // the text of the exception holds both problems, not just the first.
        EXPECT_NE(what.find(path + ": levelBoss"), std::string::npos) << what;
        EXPECT_NE(what.find(path + ": levelBonus"), std::string::npos) << what;
    }
    // A file that cannot be found raises the same type, so a caller needs one handler for a
    // missing table and a bad one.
    EXPECT_THROW(GamePlayData::LoadFromFile(dir.File("missing.json")), DataError);
    EXPECT_NO_THROW(GamePlayData::LoadShipped());
}
