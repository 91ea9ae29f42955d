// zavrik-tool prefs, driven through the binary on a real SQLite preference store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/storage/PreferenceStore.h"
#include "test_support/TempDir.h"
#include "tools/ToolRunner.h"

using namespace zavrik;

namespace {

// Plain, case-sensitive substring search, so a needle with column padding in it also checks the
// spacing of the output.
bool Has(const ToolResult& r, const std::string& needle) {
    return r.output.find(needle) != std::string::npos;
}

// A data folder holding one key of each type. The store is local to the constructor and is gone
// before a test starts the tool on the same file.
struct PrefsFolder {
    TempDir dir;
    std::string Db() const { return dir.File("prefs.db"); }
    // The command may carry its own arguments, since the folder option is appended last: "get X"
    // becomes "prefs get X --data-dir <folder>".
    std::string Args(const std::string& command) const {
        return "prefs " + command + " --data-dir " + dir.path;
    }
    PrefsFolder() {
        PreferenceStore store(Db());
        store.SetInt("GAME_SOUND_ON", 1);
        store.SetFloat("GAME_MUSIC_VOLUME", 0.5f);
        store.SetString("TIME_INSTALL", "1798132339");
        store.Flush();
    }
};

}  // namespace

TEST(PrefsTool, ShowGetSetAndResetReachTheStoreTheGameReads) {
    PrefsFolder f;
    ToolResult show = Tool(f.Args("show"));
    ASSERT_EQ(show.exitCode, 0) << show.output;
    // The padding is part of the check: the longest key has 17 characters, so types start at
    // column 19, and values follow 8 columns later.
    EXPECT_TRUE(Has(show, "GAME_MUSIC_VOLUME  float   0.5")) << show.output;
    EXPECT_TRUE(Has(show, "GAME_SOUND_ON      int     1")) << show.output;
    EXPECT_TRUE(Has(show, "TIME_INSTALL       string  1798132339")) << show.output;

    ToolResult get = Tool(f.Args("get GAME_MUSIC_VOLUME"));
    EXPECT_EQ(get.exitCode, 0);
    // The whole output is compared, so the value must come alone, without its key or type.
    EXPECT_EQ(get.output, "0.5\n");
    ToolResult unset = Tool(f.Args("get NO_SUCH_KEY"));
    // 1 means the request was well formed but had no result; malformed requests below exit with 2.
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_TRUE(Has(unset, "NO_SUCH_KEY: not set")) << unset.output;

    // A key keeps its own type; a new key needs one; a value that is not of the type changes nothing.
    EXPECT_EQ(Tool(f.Args("set GAME_SOUND_ON 0")).exitCode, 0);
    EXPECT_EQ(Tool(f.Args("set GAME_MUSIC_VOLUME 0.25")).exitCode, 0);
    EXPECT_EQ(Tool(f.Args("set PLAYER_NAME 'Rex the Second' --type string")).exitCode, 0);
    EXPECT_EQ(Tool(f.Args("set HAPTIC_ON -3 --type int")).exitCode, 0);  // a negative value is no option
    struct Case {
        std::string args;
        std::string says;
    };
    // The numeric limits come from the stored types: 3000000000 is above the largest 32-bit int,
    // 2147483647, and 1e99 is above the largest float, about 3.4e38.
    const Case wrong[] = {
        {"set GAME_SOUND_ON loud", "expected a whole number"},
        {"set GAME_SOUND_ON 3000000000", "expected a whole number"},
        {"set GAME_MUSIC_VOLUME nan", "expected a finite number"},
        {"set GAME_MUSIC_VOLUME 1e99", "expected a finite number"},
        {"set NEW_KEY 5", "give its type with --type"},
        {"set NEW_KEY 5 --type double", "--type"},
        {"reset", "name the keys to remove, or give --all"},
        {"reset GAME_SOUND_ON --all", "excludes"},
        {"frobnicate", "frobnicate"},
    };
    for (const Case& c : wrong) {
        ToolResult r = Tool(f.Args(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_TRUE(Has(r, c.says)) << c.args << "\n" << r.output;
    }
    {
        // Read back after the refused calls, so 0 and 0.25 show that none of them overwrote the
        // earlier valid values. The block closes this store before the tool runs again.
        PreferenceStore store(f.Db());
        EXPECT_EQ(store.TypeOf("GAME_SOUND_ON"), PreferenceStore::Type::Int);
        EXPECT_EQ(store.GetInt("GAME_SOUND_ON", -1), 0);
        EXPECT_FLOAT_EQ(store.GetFloat("GAME_MUSIC_VOLUME"), 0.25f);
        EXPECT_EQ(store.GetString("PLAYER_NAME"), "Rex the Second");
        EXPECT_EQ(store.GetInt("HAPTIC_ON"), -3);
        EXPECT_FALSE(store.HasKey("NEW_KEY"));
    }

    // An unknown key among the names is reported but neither fails the command nor stops the
    // removal of the other one.
    ToolResult reset = Tool(f.Args("reset HAPTIC_ON NO_SUCH_KEY"));
    EXPECT_EQ(reset.exitCode, 0) << reset.output;
    EXPECT_TRUE(Has(reset, "removed HAPTIC_ON")) << reset.output;
    EXPECT_TRUE(Has(reset, "NO_SUCH_KEY: not set")) << reset.output;
    EXPECT_FALSE(PreferenceStore(f.Db()).HasKey("HAPTIC_ON"));
    EXPECT_EQ(Tool(f.Args("reset --all")).exitCode, 0);
    EXPECT_EQ(PreferenceStore(f.Db()).Count(), 0u);
}

TEST(PrefsTool, AMissingStoreIsNotMadeByReadingAndABusyStoreIsNotReportedAsChanged) {
    TempDir empty;
    ToolResult show = Tool("prefs show --data-dir " + empty.path);
    EXPECT_EQ(show.exitCode, 1);
    EXPECT_TRUE(Has(show, "there is no preference store")) << show.output;
    // SQLite creates a missing file on an ordinary open, so a read could leave an empty store
    // behind.
    EXPECT_FALSE(std::filesystem::exists(empty.File("prefs.db")));

    // Another connection (a running game in the middle of a write) holds the write lock.
    PrefsFolder f;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.Db().c_str(), &db), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take no lock until its first
    // statement, and the tool's write could succeed.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ToolResult busy = Tool(f.Args("set GAME_SOUND_ON 0"));
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(Has(busy, "could not be written")) << busy.output;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // This connection wrote nothing before its rollback, so 1 is still the fixture's value and the
    // refused set left no trace.
    EXPECT_EQ(PreferenceStore(f.Db()).GetInt("GAME_SOUND_ON"), 1);
}
