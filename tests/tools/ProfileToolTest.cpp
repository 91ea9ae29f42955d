// zavrik-tool profile check / export / import / backups, driven through the binary on real folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "test_support/TempDir.h"
#include "tools/ToolRunner.h"

using namespace zavrik;
namespace fs = std::filesystem;

namespace {

// Plain, case-sensitive substring search in what the tool printed.
bool Has(const ToolResult& r, const std::string& needle) {
    return r.output.find(needle) != std::string::npos;
}

// Names of the direct entries of a folder, without their paths. Directory iteration has no defined
// order, so the sort is what lets tests pick an entry by index. A folder that does not exist makes
// the iterator throw.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Starts from a valid profile and breaks many rules at once, so the check has to go on after its
// first finding and report each problem.
TEST(ProfileTool, CheckPassesAProfileTheGameWroteAndNamesEveryBrokenRule) {
    TempDir dir;
    // A profile the game itself wrote after a run keeps every rule.
    ToolResult game = Game("--bot --headless --runs 1 --seed 4 --data-dir " + dir.path);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    ToolResult ok = Tool("profile check " + dir.File("user.dino"));
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_TRUE(Has(ok, "user.dino: OK")) << ok.output;

    // Editing the profile the game wrote keeps its other members valid, so the findings come from
    // the values assigned below.
    auto j = nlohmann::json::parse(files::ReadAll(dir.File("user.dino")).value());
    j["gold"] = -5;
    // Level 3 appears twice, and both entries count towards the sum: 4 + 1 = 5, which the total of
    // 9 set next contradicts.
    j["kills"] = {{{"level", 3}, {"kill", 4}}, {{"level", 3}, {"kill", 1}}};
    j["totalKill"] = 9;
    // Each entry breaks a different rule: an unknown id, an upgrade level on a character unlocked
    // to only 40 percent, and a bonus that does not belong to its level.
    j["skins"] = {
        {{"id", 999}, {"quality", 1}, {"percent", 100}, {"bonusExp", 0}, {"level", 1}, {"isUse", false}},
        {{"id", 1001}, {"quality", 1}, {"percent", 40}, {"bonusExp", 0}, {"level", 2}, {"isUse", false}},
        {{"id", 1002}, {"quality", 1}, {"percent", 100}, {"bonusExp", 99}, {"level", 1}, {"isUse", false}}};
    j["rank"] = 100000;
    j["shadow"] = 99;
    j["country"] = "usa";
    j["lastSignin"] = "yesterday";
    // Gold and time describe a planted tree, so the empty planting time contradicts them.
    j["userTree"] = {{"index", 0}, {"gold", 50}, {"time", 60}, {"lastPlant", ""}};
    j["questInfo"] = {{{"id", 7}, {"count", 1}, {"timeUpdate", "20261224"}}};
    j["bonusItems"] = {{{"id", 10}, {"count", -1}}};
    std::string bad = dir.File("bad.dino");
    // WriteAtomic returns an error text; an empty one means the file was written.
    ASSERT_EQ(files::WriteAtomic(bad, j.dump()), "");
    ToolResult r = Tool("profile check " + bad);
    EXPECT_EQ(r.exitCode, 1);
    // Paths count entries from zero, and of two duplicates the later one is named: the second
    // entry for level 3 is kills[1].
    for (const char* says : {
             "gold: -5 is negative",
             "kills[1]: level 3 is listed twice",
             "totalKill: 9 differs from the sum of the kills per level (5)",
             "skins[0].id: 999 is not a character of the tuning table",
             "skins[1].level: 2 on a character not unlocked (40 %) must be 0",
             "skins[2].bonusExp: 99 is not the bonus of upgrade level 1",
             "rank: 100000 is outside the ladder",
             "shadow: 99 is not a shadow of the tuning table",
             "country: \"usa\" is not a two-letter upper-case country code",
             "lastSignin: \"yesterday\" is not a time stamp of the form yyyyMMddHHmmss",
             "userTree.lastPlant: empty, but a tree is planted",
             "questInfo[0].id: 7 is not a counter",
             "bonusItems[0].id: 10 is not a bonus kind",
             "bonusItems[0].count: -1 is negative",
         }) {
        // Each finding has the form file, member path, rule. Including the file and path in the
        // needle ties the message to the right member.
        EXPECT_TRUE(Has(r, bad + ": " + says)) << says << "\n" << r.output;
    }
    EXPECT_TRUE(Has(r, "problems found")) << r.output;

    ToolResult unreadable = Tool("profile check " + dir.File("missing.dino"));
    // A file that cannot be read exits with 1, like a profile with problems.
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(Has(unreadable, "cannot be read")) << unreadable.output;
}

TEST(ProfileTool, ExportAndImportMoveAProfileAndKeepTheReplacedOne) {
    // The folder named files does not hide the namespace: a name before :: is looked up only among
    // namespaces, types and templates, so files::ReadAll still compiles.
    TempDir here, there, files;
    // An unknown member and numbers written as 1234.0 would probably come out changed if the tool
    // parsed and rewrote the text, which the byte comparisons would show.
    const std::string mine =
        R"({"gold":1234.0,"totalKill":0.0,"rank":7,"country":"FR","futureMember":[1,2]})";
    const std::string theirs = R"({"gold":5.0,"rank":9})";
    ASSERT_EQ(files::WriteAtomic(here.File("user.dino"), mine), "");
    ASSERT_EQ(files::WriteAtomic(there.File("user.dino"), theirs), "");

    std::string moved = files.File("moved.dino");
    ToolResult e = Tool("profile export " + moved + " --data-dir " + here.path);
    ASSERT_EQ(e.exitCode, 0) << e.output;
    // Byte for byte: members this version does not know travel too.
    EXPECT_EQ(files::ReadAll(moved).value_or(""), mine);
    ToolResult again = Tool("profile export " + moved + " --data-dir " + here.path);
    // An existing target is not overwritten silently; the same command succeeds below once --force
    // is given.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(Has(again, "already exists; give --force")) << again.output;
    EXPECT_EQ(Tool("profile export " + moved + " --force --data-dir " + here.path).exitCode, 0);

    ToolResult i = Tool("profile import " + moved + " --data-dir " + there.path);
    ASSERT_EQ(i.exitCode, 0) << i.output;
    EXPECT_EQ(files::ReadAll(there.File("user.dino")).value_or(""), mine);
    // Sorting puts "user.dino" before any longer name that starts with it, so the backup is at
    // index 1.
    std::vector<std::string> names = FilesIn(there.path);
    ASSERT_EQ(names.size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the name varies from run to run.
    EXPECT_EQ(names[1].rfind("user.dino.backup-", 0), 0u) << names[1];
    EXPECT_EQ(files::ReadAll(there.File(names[1])).value_or(""), theirs);
    EXPECT_TRUE(Has(i, "the previous profile is kept as " + names[1])) << i.output;

    // Nothing that is not a sound profile replaces the current one.
    struct Case {
        std::string text;
        std::string says;
    };
    // Three ways to fail: a member of the wrong type, an empty file, and a readable profile that
    // breaks a rule. The last must stay last, because the forced import below reuses the file it
    // leaves behind.
    const Case refused[] = {
        {"{\"gold\":\"lots\"}", "not a profile: gold: expected a number"},
        {"", "holds no profile"},
        {"{\"gold\":-1.0}", "gold: -1 is negative"},
    };
    for (const Case& c : refused) {
        // The same file is rewritten for each case.
        std::string file = files.File("offer.dino");
        ASSERT_EQ(files::WriteAtomic(file, c.text), "");
        ToolResult r = Tool("profile import " + file + " --data-dir " + there.path);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_TRUE(Has(r, c.says)) << r.output;
        EXPECT_TRUE(Has(r, "nothing was imported")) << r.output;
        EXPECT_EQ(files::ReadAll(there.File("user.dino")).value_or(""), mine);
        // Still two entries: a refused import must not leave a backup either.
        EXPECT_EQ(FilesIn(there.path).size(), 2u);
    }
    // A profile that breaks a rule goes in when asked to, and the replaced one is kept as well.
    ToolResult forced =
        Tool("profile import " + files.File("offer.dino") + " --force --data-dir " + there.path);
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_EQ(files::ReadAll(there.File("user.dino")).value_or(""), "{\"gold\":-1.0}");
    // The profile and two backups. Both imports can run within the same second, so the second
    // backup must not take the first one's name.
    EXPECT_EQ(FilesIn(there.path).size(), 3u);

    // Into a data folder that has no profile yet (the game never ran there).
    std::string fresh = files.File("new-machine");
    // The test never creates this folder; the import has to do so.
    ToolResult first = Tool("profile import " + moved + " --data-dir " + fresh);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(Has(first, "there was no profile before")) << first.output;
    EXPECT_EQ(files::ReadAll(fresh + "/user.dino").value_or(""), mine);
}

TEST(ProfileTool, BackupsListRestoreAndRemoveTheKeptCopies) {
    TempDir dir;
    const std::string current = R"({"gold":1.0})", good = R"({"gold":42.0})";
    // The current profile, four kept copies and two names that must not be listed: a copy of
    // another file and one whose suffix is no time stamp. Two of the copies share a time stamp and
    // differ by the suffix -2.
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino"), current), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino.unreadable-20260101120000"), "{garbage"), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino.unreadable-20260102120000"), good), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino.unreadable-20260102120000-2"), good), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino.backup-20260103120000"), current), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("prefs.db.corrupt-20260101120000"), "x"), "");
    ASSERT_EQ(files::WriteAtomic(dir.File("user.dino.unreadable-soon"), "x"), "");

    ToolResult list = Tool("profile backups --data-dir " + dir.path);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    size_t b3 = list.output.find("user.dino.backup-20260103120000");
    // This one needs no check for npos: as the largest size_t, it would fail the comparison with
    // u1 below.
    size_t u2b = list.output.find("user.dino.unreadable-20260102120000-2");
    size_t u1 = list.output.find("user.dino.unreadable-20260101120000");
    ASSERT_NE(b3, std::string::npos) << list.output;
    ASSERT_NE(u1, std::string::npos) << list.output;
    EXPECT_LT(b3, u2b);  // newest first
    EXPECT_LT(u2b, u1);
    // The damaged copy is listed with the reason it cannot be used instead of being left out.
    EXPECT_TRUE(Has(list, "not a profile:")) << list.output;
    EXPECT_FALSE(Has(list, "prefs.db")) << list.output;
    EXPECT_FALSE(Has(list, "unreadable-soon")) << list.output;
    // Without a subcommand, backups does the same as backups list.
    EXPECT_EQ(Tool("profile backups list --data-dir " + dir.path).output, list.output);

    // A copy that still does not read stays where it is and changes nothing.
    ToolResult no =
        Tool("profile backups restore user.dino.unreadable-20260101120000 --data-dir " + dir.path);
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(Has(no, "nothing was changed")) << no.output;
    EXPECT_EQ(files::ReadAll(dir.File("user.dino")).value_or(""), current);
    // None of these has the form of a kept copy's name, so they count as wrong arguments and exit
    // with 2. A well-formed name without a file exits with 1 below.
    for (const char* name : {"../user.dino", "user.dino", "notes.txt"})
        EXPECT_EQ(Tool(std::string("profile backups restore ") + name + " --data-dir " + dir.path).exitCode,
                  2)
            << name;
    ToolResult missing =
        Tool("profile backups restore user.dino.backup-20200101000000 --data-dir " + dir.path);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Has(missing, "there is no kept profile of that name")) << missing.output;

    ToolResult yes =
        Tool("profile backups restore user.dino.unreadable-20260102120000 --data-dir " + dir.path);
    ASSERT_EQ(yes.exitCode, 0) << yes.output;
    EXPECT_EQ(files::ReadAll(dir.File("user.dino")).value_or(""), good);
    EXPECT_TRUE(fs::exists(dir.File("user.dino.unreadable-20260102120000")));  // the copy stays

    // Five kept copies now (the restore kept the one it replaced): keep the newest two.
    EXPECT_EQ(Tool("profile backups remove --data-dir " + dir.path).exitCode, 2);
    // The two newest are the copy the restore has just made and the backup of January 3, so the
    // three unreadable ones go: 5 - 3 = 2.
    ToolResult keep = Tool("profile backups remove --keep 2 --data-dir " + dir.path);
    ASSERT_EQ(keep.exitCode, 0) << keep.output;
    EXPECT_TRUE(Has(keep, "removed 3 of 5 kept profiles")) << keep.output;
    EXPECT_TRUE(fs::exists(dir.File("user.dino.backup-20260103120000")));
    EXPECT_FALSE(fs::exists(dir.File("user.dino.unreadable-20260101120000")));
    // Copies of other files are neither counted nor removed.
    EXPECT_TRUE(fs::exists(dir.File("prefs.db.corrupt-20260101120000")));
    // Older than a day: the copy of January goes, today's stays.
    ToolResult old = Tool("profile backups remove --older-than 1 --data-dir " + dir.path);
    EXPECT_TRUE(Has(old, "removed 1 of 2 kept profiles")) << old.output;
    EXPECT_FALSE(fs::exists(dir.File("user.dino.backup-20260103120000")));
    // Removal deals with the kept copies only; the restored profile is still in place.
    EXPECT_EQ(files::ReadAll(dir.File("user.dino")).value_or(""), good);
}
