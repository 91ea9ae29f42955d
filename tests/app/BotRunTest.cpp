/*
 * Runs the autopilot without a window through RunBot and checks its printed report, its
 * repeatability and the rules for the run count. Options come either from ParseAppOptions or
 * straight from the fields, and the report is read back from a string stream. The first test also
 * compares the report with the saved profile, which ties the printed numbers to what the game
 * stored.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/BattleStart.h"
#include "engine/Files.h"
#include "profile/UserDataJson.h"
#include "test_support/TempDir.h"

using namespace zavrik;

TEST(BotRun, EachHeadlessRunPrintsOneLineAndTheProfileCarriesOn) {
    std::vector<std::string> args = {"zavrik", "--bot", "--headless", "--runs", "2", "--seed", "4"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    AppOptions o;
    int code = 0;
    std::ostringstream err;
    ASSERT_TRUE(ParseAppOptions(int(argv.size()), argv.data(), o, code, err)) << err.str();
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.runs, 2);
    TempDir dir;
    o.dataDir = dir.path;
    std::ostringstream out;
    ASSERT_EQ(RunBot(o, out), 0);
    // The captured groups are 1 the run number, 2 the start level, 3 the level reached and 4 the
    // kills; the checks below use just these.
    std::regex line(
        R"(run (\d+): seed \d+, start level (\d+), level reached (\d+), kills (\d+), gold (\d+), revives (\d+), )"
        R"((died to [^,]+|stopped at the time limit), [\d.]+ s)");
    std::istringstream lines(out.str());
    std::string l;
    double kills = 0;
    int runs = 0;
    while (std::getline(lines, l)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        // Counts the lines and checks their numbering at once: the first must say 1, the second 2.
        EXPECT_EQ(std::stoi(m[1]), ++runs);
        EXPECT_GE(std::stoi(m[3]), std::stoi(m[2]));
        kills += std::stod(m[4]);
    }
    EXPECT_EQ(runs, 2);
    // Both runs played on one profile: it holds the kills of the two.
    auto saved = UserDataJson::Read(files::ReadAll(dir.File("user.dino")).value_or(""));
    ASSERT_TRUE(saved.user);
    // If each run began on a fresh profile, the file would hold the second run's kills alone and
    // miss the sum.
    EXPECT_DOUBLE_EQ(saved.user->totalKill, kills);
}

TEST(BotRun, TheSameSeedPrintsTheSameRuns) {
    auto play = [](uint64_t seed) {
        AppOptions o;
        o.bot = o.headless = true;
        o.runs = 2;
        o.seed = seed;
        std::ostringstream out;
        EXPECT_EQ(RunBot(o, out), 0);  // each call on a fresh temporary profile
        return out.str();
    };
    std::string a = play(8);
    EXPECT_EQ(a, play(8));
    EXPECT_NE(a, play(9));
}

TEST(BotRun, RunsMustBeAWholePositiveNumberAndGoWithAHeadlessBot) {
    // The first three cases have a bad count; the last two have a good count but lack --bot or
    // --headless.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bot", "--headless", "--runs", "0"},
                                         {"--bot", "--headless", "--runs", "-1"},
                                         {"--bot", "--headless", "--runs", "two"},
                                         {"--headless", "--runs", "2"},
                                         {"--bot", "--runs", "2"}}) {
        std::vector<std::string> args = {"zavrik"};
        args.insert(args.end(), bad.begin(), bad.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppOptions o;
        int code = 0;
        std::ostringstream err;
        EXPECT_FALSE(ParseAppOptions(int(argv.size()), argv.data(), o, code, err)) << args.back();
        EXPECT_NE(code, 0);
    }
}
