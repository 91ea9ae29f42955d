// zavrik-tool simulate, driven through its binary: real runs of the game, real files, real gnuplot.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "battle/data/GamePlayData.h"
#include "engine/Files.h"
#include "test_support/TempDir.h"
#include "tools/ToolRunner.h"

using namespace zavrik;

namespace {

// Each id is used three ways: as the name of a table file, as an element id in the page and in the
// label of the table's link. The array's size, 9, is the expected number of charts, so a new chart
// must be added here.
const char* const kCharts[] = {"level-reached",    "run-length",      "kills-per-minute",
                               "gold-per-minute",  "deaths-by-cause", "frenzies",
                               "experience-curve", "time-to-level",   "time-to-afford"};

// Splits at each comma and knows no quoting, which is enough for cells without commas. A missing
// file gives no rows, so callers check the row count before indexing.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(files::ReadAll(path).value_or(""));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell);
        // getline yields no cell after a final comma, so it is added here: "1,2," becomes three
        // cells, the last one empty.
        if (!line.empty() && line.back() == ',') row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

// The search resumes one character after each hit, so overlapping hits count too.
size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(SimulateTool, WritesTheReportAndItsTablesAndARunDependsOnlyOnItsSeed) {
    TempDir dir;
    std::string one = dir.File("one"), three = dir.File("three");
    ToolResult a = Tool("simulate --runs 3 --seed 7 --jobs 1 --run-limit 40 --out " + one);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_NE(a.output.find("3 runs in"), std::string::npos) << a.output;
    // Only the number of workers and the output folder differ from the first call.
    ToolResult b = Tool("simulate --runs 3 --seed 7 --jobs 3 --run-limit 40 --out " + three);
    ASSERT_EQ(b.exitCode, 0) << b.output;

    // The same seeds give the same runs however they are spread over the workers.
    std::string runsOne = files::ReadAll(one + "/runs.csv").value_or("");
    // The fallbacks differ on purpose: if both files were missing, "" and "-" would still not
    // compare equal.
    EXPECT_EQ(runsOne, files::ReadAll(three + "/runs.csv").value_or("-"));
    auto runs = ReadCsv(one + "/runs.csv");
    // A header and three runs.
    ASSERT_EQ(runs.size(), 4u) << runsOne;
    EXPECT_EQ(runs[0][1], "seed");
    for (size_t i = 1; i < runs.size(); ++i) {
        // Row 1 has seed 7, row 2 has 8 and row 3 has 9: consecutive seeds from --seed, in order
        // even when several workers play them.
        EXPECT_EQ(runs[i][1], std::to_string(6 + i));
        // Stopped at the limit (or dead before it), never beyond it.
        EXPECT_LE(std::stod(runs[i][9]), 40.5) << runsOne;
        EXPECT_FALSE(runs[i][8].empty());
    }

    // One embedded chart per chart that has values (in runs this short nobody affords a character,
    // and the page says so), and one table per chart, each with its header and rows.
    std::string html = files::ReadAll(one + "/report.html").value_or("");
    EXPECT_EQ(Count(html, "src=\"data:image/svg+xml;base64,") + Count(html, "No values to draw"),
              std::size(kCharts))
        << html.substr(0, 2000);
    // At most one chart may be without values, so a page made up of placeholders would not pass.
    EXPECT_GE(Count(html, "src=\"data:image/svg+xml;base64,"), std::size(kCharts) - 1);
    // Pictures are embedded as data, so the page can be opened without a network.
    EXPECT_EQ(html.find("src=\"http"), std::string::npos);
    for (const char* id : kCharts) {
        auto rows = ReadCsv(one + "/" + id + ".csv");
        EXPECT_GE(rows.size(), 2u) << id;
        EXPECT_NE(html.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
        EXPECT_NE(html.find(std::string("(") + id + ".csv)"), std::string::npos) << id;
    }
    // The level histogram counts every run once.
    int counted = 0;
    // The header is told apart by its first cell; the second cell of the other rows is a number of
    // runs.
    for (const auto& row : ReadCsv(one + "/level-reached.csv"))
        if (row[0] != "level") counted += std::stoi(row[1]);
    EXPECT_EQ(counted, 3);
}

TEST(SimulateTool, CompareShowsTwoTablesSideBySideOnTheSameSeeds) {
    TempDir dir;
    // A: the shipped table with cheap characters (afforded within the first run); B: harder levels
    // and characters nobody affords in these runs.
    auto cheap = nlohmann::json::parse(files::ReadAll(GamePlayData::ShippedPath()).value());
    // Copied before the prices are lowered, so B starts from the shipped prices and not from 1.
    auto harder = cheap;
    // Characters with a price of 0 stay free in both tables: they are skipped here, and
    // multiplying by 1000 leaves them at 0.
    for (auto& ch : cheap["dataChars"])
        if (ch["price"].get<int>() > 0) ch["price"] = 1;
    harder["startKill"] = harder["startKill"].get<int>() * 3;
    for (auto& ch : harder["dataChars"]) ch["price"] = ch["price"].get<int>() * 1000;
    std::string a = dir.File("cheap.json"), b = dir.File("harder.json");
    ASSERT_EQ(files::WriteAtomic(a, cheap.dump()), "");
    ASSERT_EQ(files::WriteAtomic(b, harder.dump()), "");
    std::string out = dir.File("report");
    ToolResult r =
        Tool("simulate --runs 2 --jobs 2 --run-limit 30 --compare " + a + " " + b + " --out " + out);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // A chart where one table has no value at all still draws the other's.
    auto afford = ReadCsv(out + "/time-to-afford.csv");
    ASSERT_GE(afford.size(), 2u);
    // Joining the cells lets one comparison cover both headings.
    EXPECT_EQ(afford[0][1] + "|" + afford[0][2], "minutes A|minutes B");
    EXPECT_FALSE(afford[1][1].empty());
    // An empty cell at the end of a line exists only because ReadCsv adds it; without that, index
    // 2 could be out of range.
    EXPECT_TRUE(afford[1][2].empty());
    std::string html = files::ReadAll(out + "/report.html").value_or("");
    // All nine are drawn here, because A's cheap characters give the affording chart its values.
    EXPECT_EQ(Count(html, "src=\"data:image/svg+xml;base64,"), std::size(kCharts)) << r.output;
    EXPECT_NE(html.find("A = cheap.json, B = harder.json"), std::string::npos);

    auto curve = ReadCsv(out + "/experience-curve.csv");
    ASSERT_GE(curve.size(), 2u);
    EXPECT_EQ(curve[0],
              (std::vector<std::string>{"level", "experience A", "experience B", "kills A", "kills B"}));
    GamePlayData shipped = GamePlayData::LoadShipped(), other = GamePlayData::LoadFromFile(b);
    // The table holds whole numbers, so the requirement is cut to an integer before it is
    // compared. Row 1 is level 1.
    EXPECT_EQ(curve[1][1], std::to_string(int64_t(shipped.GetExpRequire(1, 1))));
    EXPECT_EQ(curve[1][2], std::to_string(int64_t(other.GetExpRequire(1, 1))));
    EXPECT_EQ(curve[1][4], std::to_string(other.GetKillRequire(1)));

    auto runs = ReadCsv(out + "/runs.csv");
    // A header and two runs for each of the two tables.
    ASSERT_EQ(runs.size(), 5u);
    // Rows 1 and 2 belong to A, rows 3 and 4 to B. Both groups begin with seed 1, the default, so
    // the tables are compared on the same seeds.
    EXPECT_EQ(runs[1][0] + runs[1][1] + runs[3][0] + runs[3][1], "A1B1");
    // At least one column for the axis and one for each table.
    for (const char* id : kCharts) EXPECT_GE(ReadCsv(out + "/" + id + ".csv")[0].size(), 3u) << id;
}

TEST(SimulateTool, WithoutGnuplotThePageStillHoldsEveryTableAndSaysWhy) {
    TempDir dir;
    std::string out = dir.File("report");
    // The path lies in a fresh folder where nothing was created, so starting gnuplot must fail.
    ToolResult r =
        Tool("simulate --runs 1 --run-limit 20 --gnuplot " + dir.File("no-gnuplot") + " --out " + out);
    // Missing charts are a warning and not a failure, since the tables are still written.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("warning: no charts:"), std::string::npos) << r.output;
    std::string html = files::ReadAll(out + "/report.html").value_or("");
    EXPECT_EQ(Count(html, "data:image"), 0u);
    // One collapsible table for each chart, although none was drawn.
    EXPECT_EQ(Count(html, "<details>"), std::size(kCharts));
    EXPECT_NE(html.find("no charts:"), std::string::npos);
}

TEST(SimulateTool, WrongArgumentsExitWith2AndABrokenTablePlaysNothing) {
    TempDir dir;
    std::string table = GamePlayData::ShippedPath();
    struct Case {
        std::string args;
        std::string says;
    };
    // Each message must name the option or file at fault. --compare is tried with one table
    // instead of two, and together with --table.
    const Case cases[] = {
        {"--runs 0", "--runs"},
        {"--jobs 0", "--jobs"},
        {"--bot-skill 1.5", "--bot-skill"},
        {"--table " + dir.File("missing.json"), "missing.json"},
        {"--compare " + table, "--compare"},
        {"--table " + table + " --compare " + table + " " + table, "excludes"},
        {"--run-limit 1", "--run-limit"},
    };
    for (const Case& c : cases) {
        // All cases share one output folder, so the last check of this test also proves that none
        // of them created it.
        ToolResult r = Tool("simulate " + c.args + " --out " + dir.File("never"));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }

    auto j = nlohmann::json::parse(files::ReadAll(table).value());
    // One value is spoiled in an otherwise shipped table. The arguments are valid, so the exit
    // code is 1 and not 2.
    j["levelBoss"] = 0;
    std::string broken = dir.File("broken.json");
    ASSERT_EQ(files::WriteAtomic(broken, j.dump()), "");
    ToolResult r = Tool("simulate --runs 1 --table " + broken + " --out " + dir.File("never"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("levelBoss: 0 must be greater than 0"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("never")));
}
