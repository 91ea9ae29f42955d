/*
 * Runs the built zavrik-tool as a separate process and judges its check-data and profile show
 * commands by exit code and printed text. The check-data tests first run it without paths against
 * the shipped data, then load that shipped JSON, break chosen fields in memory and pass the
 * altered copies by path from a temporary directory. Starting from the shipped files leaves the
 * rest of each copy as it was, so the problems reported can be tied to the edits.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/data/BlindBoxConfig.h"
#include "battle/data/GamePlayData.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "test_support/TempDir.h"
#include "tools/ToolRunner.h"

using namespace zavrik;

TEST(ZavrikTool, CheckDataPassesTheShippedFilesAndListsEveryProblemOfABrokenOne) {
    ToolResult ok = Tool("check-data");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_NE(ok.output.find("gameplay.json: OK"), std::string::npos) << ok.output;
    EXPECT_NE(ok.output.find("rank.txt: OK"), std::string::npos) << ok.output;

    TempDir dir;
    auto j = nlohmann::json::parse(files::ReadAll(GamePlayData::ShippedPath()).value());
    j["levelBoss"] = 0;
    // Index 6 is the seventh row, so the shipped list of 7 is left with 6, the number the message
    // must report.
    j["dailyRewards"].erase(6);
    std::string bad = dir.File("bad.json");
    ASSERT_EQ(files::WriteAtomic(bad, j.dump()), "");
    std::string badLadder = dir.File("ladder.txt");
    ASSERT_EQ(files::WriteAtomic(badLadder, "a,US,0\nb,US,1"), "");
    // A number beyond the range of a double is a data error like any other, not an abort.
    std::string huge = dir.File("huge.json");
    // Column 11 in the expected message is the first digit of 1e400, after ten characters of
    // brace, key, colon and space; a longer key or other spacing would move it.
    ASSERT_EQ(files::WriteAtomic(huge, "{\"dTmax\": 1e400}"), "");
    ToolResult r = Tool("check-data " + bad + " " + badLadder + " " + huge);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(bad + ": levelBoss: 0 must be greater than 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(bad + ": dailyRewards: has 6 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(badLadder + ": holds 2 opponents"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(huge + ": number out of range at line 1, column 11: 1e400"), std::string::npos)
        << r.output;
    // The total spans all three files: two problems in bad.json, one in the ladder, one in
    // huge.json. A faulty file therefore must not end the run, and a new rule that also rejects
    // one of these inputs changes the count.
    EXPECT_NE(r.output.find("4 problems found"), std::string::npos) << r.output;
}

TEST(ZavrikTool, CheckDataChecksTheBlindBoxConfiguration) {
    ToolResult ok = Tool("check-data");
    EXPECT_NE(ok.output.find("blindbox.json: OK"), std::string::npos) << ok.output;

    TempDir dir;
    auto j = nlohmann::json::parse(files::ReadAll(BlindBoxConfig::ShippedPath(Resources())).value());
    j["progressBonus"] = 0;
    j["buyConfig"][1]["id"] = 7;
    // All kinds have to be marked, since one left not special would satisfy the rule. The loop
    // variable is a reference so that the edits reach j itself.
    for (auto& k : j["wishConfig"]) k["special"] = true;
    j["goldRewardWish"] = "many";
    std::string bad = dir.File("blindbox-bad.json");
    ASSERT_EQ(files::WriteAtomic(bad, j.dump()), "");
    ToolResult r = Tool("check-data " + bad);
    EXPECT_EQ(r.exitCode, 1);
    // Each fragment begins with the colon that follows the path, so joining it to bad also checks
    // that the message names its file. The order of the messages is left open.
    for (const char* p :
         {": progressBonus: 0 must be at least 1", ": buyConfig[1].id: 7 has no box sprites (0 to 2)",
          ": wishConfig: needs at least one kind that is not special",
          ": goldRewardWish: expected a whole number, found the text \"many\""})
        EXPECT_NE(r.output.find(bad + p), std::string::npos) << p << "\n" << r.output;
}

TEST(ZavrikTool, ProfileShowPrintsTheCanonicalTextOrAClearError) {
    TempDir dir;
    std::string file = dir.File("user.dino");
    ASSERT_EQ(files::WriteAtomic(file, R"({ "gold": 100, "rank": 7, "unknown": 1 })"), "");
    ToolResult r = Tool("profile show " + file);
    EXPECT_EQ(r.exitCode, 0);
    // With position 0, rfind can match only at the very start, so this is a prefix test. The
    // input's 100 comes back as 100.0, and kills, skins and totalKill, absent from the input, are
    // printed as empty or zero. Whatever follows rank is not compared.
    EXPECT_EQ(r.output.rfind(R"({"gold":100.0,"kills":[],"skins":[],"totalKill":0.0,"rank":7,)", 0), 0u)
        << r.output;

    ASSERT_EQ(files::WriteAtomic(file, R"({"gold":"lots"})"), "");
    r = Tool("profile show " + file);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("not a profile: gold: expected a number"), std::string::npos) << r.output;

    ASSERT_EQ(files::WriteAtomic(file, R"({"gold":1e400})"), "");
    r = Tool("profile show " + file);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("not a profile: number overflow parsing '1e400'"), std::string::npos) << r.output;

    r = Tool("profile show " + dir.File("missing.dino"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot be read"), std::string::npos) << r.output;
}
