/*
 * Runs PreferenceStore against real SQLite files in temporary folders. The usual pattern writes
 * through one store inside an inner scope, lets that scope end to close it, then opens a second
 * store on the same path, so that the checks read the file and not the first store's memory. The
 * damage tests put foreign bytes in place before the store opens and use a ManualClock to fix the
 * name of the file set aside. The lock tests hold the write lock through OtherConnection, which
 * makes writes queue until a frame or a flush can deliver them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "test_support/TempDir.h"

using namespace zavrik;
namespace fs = std::filesystem;

namespace {

// Replaces whatever the file held, since an output stream truncates by default. The stream closes
// on return, so a store opened next sees every byte.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Directory iteration has no defined order, so the names are sorted to allow comparison with a
// fixed list. Folders are listed too, not just files.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A second connection to the store's file, as another process would hold it.
class OtherConnection {
  public:
    explicit OtherConnection(const std::string& file) {
        // A fatal ASSERT returns from the enclosing function, which gtest does not allow in a
        // constructor, hence EXPECT here.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    // A copy would share the raw handle and close it a second time.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // Takes the file's write lock and keeps it until Release.
    void Lock() { ASSERT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void Release() { ASSERT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }
    // The stored text of `key` as this connection sees it; "<none>" when there is no row.
    std::string Stored(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string v = "<none>";
        // The text belongs to the statement and dies with it, so it is copied into a string before
        // the finalize below.
        if (sqlite3_step(st) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // An unfinished SELECT would keep its read transaction open and pin this connection to an
        // old view of the file; finalizing lets the next call see later commits.
        sqlite3_finalize(st);
        return v;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST(PreferenceStore, ValuesOfEachTypeSurviveReopening) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    {
        PreferenceStore p(file);
        EXPECT_TRUE(p.IsPersistent());
        p.SetInt("USER_SESSION", 7);
        // The smallest int is written as a difference because 2147483648 does not fit an int
        // before the minus sign applies.
        p.SetInt("neg", -2147483647 - 1);
        p.SetFloat("GAME_SOUND_VOLUME", 0.35f);
        // SQLite turns a NaN bound as a REAL into NULL, so this value needs its own care on the
        // way to disk and back.
        p.SetFloat("nan", std::nanf(""));
        p.SetString("TovraSdk.Log.clientId", "abc-123 é");
        p.SetString("empty", "");
        // The explicit length 3 keeps the embedded zero byte; without it the string would end
        // after "a".
        p.SetString("nul", std::string("a\0b", 3));
    }
    PreferenceStore p(file);
    EXPECT_EQ(p.GetInt("USER_SESSION"), 7);
    EXPECT_EQ(p.GetInt("neg"), -2147483647 - 1);
    EXPECT_EQ(p.GetFloat("GAME_SOUND_VOLUME"), 0.35f);
    // NaN compares unequal to itself, so equality cannot be used. The default 1.0f makes a lost
    // value visible.
    EXPECT_TRUE(std::isnan(p.GetFloat("nan", 1.0f)));
    EXPECT_EQ(p.GetString("TovraSdk.Log.clientId"), "abc-123 é");
    EXPECT_TRUE(p.HasKey("empty"));
    // The non-empty default tells a stored empty string from a missing key.
    EXPECT_EQ(p.GetString("empty", "dflt"), "");
    EXPECT_EQ(p.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(p.Count(), 7u);
}

TEST(PreferenceStore, MissingKeysAndOtherTypesGiveTheDefault) {
    TempDir dir;
    PreferenceStore p(dir.File("prefs.db"));
    EXPECT_FALSE(p.HasKey("HAPTIC_ON"));
    EXPECT_EQ(p.GetInt("HAPTIC_ON", 1), 1);
    EXPECT_EQ(p.GetFloat("HAPTIC_ON", 0.5f), 0.5f);
    EXPECT_EQ(p.GetString("HAPTIC_ON", "x"), "x");

    // One value per key: the last write of any type replaces the previous one, also on disk.
    p.SetInt("k", 3);
    // The default differs from 3, so a silent conversion of the stored int to a float would fail
    // here. The type checks below choose their defaults in the same way.
    EXPECT_EQ(p.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("k", "d"), "d");
    p.SetFloat("k", 2.5f);
    EXPECT_EQ(p.GetInt("k", -1), -1);
    EXPECT_EQ(p.GetFloat("k"), 2.5f);
    p.SetString("k", "s");
    EXPECT_EQ(p.GetFloat("k", -1.0f), -1.0f);
    {
        // Opened while the first store is still alive, so it has to find the last write, the
        // string "s", in the file.
        PreferenceStore again(dir.File("prefs.db"));
        EXPECT_EQ(again.GetString("k"), "s");
        EXPECT_EQ(again.GetInt("k", -1), -1);
        // Four keyless reads and three writes of "k" leave one row: reading with a default must
        // not create a key, and a change of type must not add a second row.
        EXPECT_EQ(again.Count(), 1u);
    }
}

TEST(PreferenceStore, DeleteKeyAndDeleteAllReachTheFile) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    {
        PreferenceStore p(file);
        p.SetInt("a", 1);
        p.SetInt("b", 2);
        p.SetString("c", "3");
        p.DeleteKey("a");
        // Deleting a key that has no row must be harmless and leave the others alone.
        p.DeleteKey("never-set");
        EXPECT_FALSE(p.HasKey("a"));
    }
    {
        PreferenceStore p(file);
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_EQ(p.GetInt("b"), 2);
        // The clear and the write after it happen in one session, so the reopened store shows both
        // that "b" and "c" are gone and that "after" was not swept away with them.
        p.DeleteAll();
        EXPECT_EQ(p.Count(), 0u);
        p.SetInt("after", 9);
    }
    PreferenceStore p(file);
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_FALSE(p.HasKey("c"));
    EXPECT_EQ(p.GetInt("after"), 9);
}

TEST(PreferenceStore, KeysAndValuesWithQuotesAreStoredVerbatim) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    // Each key holds characters with a meaning in SQL text: quotes, a statement end, the LIKE
    // wildcards % and _, and a backslash.
    const std::string keys[] = {"it's", "say \"hi\"", "x'); DROP TABLE prefs; --", "%_*", "\\"};
    {
        PreferenceStore p(file);
        // The value is the key plus both kinds of quote, so "it's" is stored with it's'" as its
        // value and each row can be told apart.
        for (auto& k : keys) p.SetString(k, k + "'\"");
        p.DeleteKey("x' OR '1'='1");  // must not match every row
    }
    PreferenceStore p(file);
    // Five rows mean that no key was merged with another and that the delete above matched none of
    // them.
    EXPECT_EQ(p.Count(), std::size(keys));
    for (auto& k : keys) EXPECT_EQ(p.GetString(k), k + "'\"") << k;
}

TEST(PreferenceStore, WritesAreOnDiskBeforeFlushOrClose) {
    // Another connection sees every write at once: a crash right after SetInt loses nothing.
    TempDir dir;
    std::string file = dir.File("prefs.db");
    PreferenceStore writer(file);
    writer.SetInt("OPEN_ADS_COUNT", 4);
    writer.SetString("TIME_INSTALL", "20260101120000");
    {
        // The writer is still open and has not flushed, so the values can reach this store only
        // through the file.
        PreferenceStore reader(file);
        EXPECT_EQ(reader.GetInt("OPEN_ADS_COUNT"), 4);
        EXPECT_EQ(reader.GetString("TIME_INSTALL"), "20260101120000");
    }
    writer.Flush();
    // Passes when the log file is gone or empty. The exists test comes first because file_size
    // throws for a missing file.
    EXPECT_FALSE(fs::exists(file + "-wal") && fs::file_size(file + "-wal") > 0)
        << "Flush folds the log into the main file";
}

TEST(PreferenceStore, AFileThatIsNoStoreIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A real store whose table pages were overwritten: the header is fine, the content is not.
    std::string damagedPages;
    {
        TempDir src;
        {
            PreferenceStore p(src.File("prefs.db"));
            // 300 rows of 40 characters make the file span several pages, so there is content to
            // damage beyond the first page.
            for (int i = 0; i < 300; ++i) p.SetString("key" + std::to_string(i), std::string(40, 'v'));
        }
        std::ifstream in(src.File("prefs.db"), std::ios::binary);
        damagedPages.assign((std::istreambuf_iterator<char>(in)), {});
        // The damage loop starts at byte 4196; a file shorter than that would go through unchanged
        // and test nothing.
        ASSERT_GT(damagedPages.size(), 8192u);
        // Overwrites bytes 4196, 4203, 4210 and so on. Everything before them, including SQLite's
        // 100-byte file header, stays as it was.
        for (size_t i = 4096 + 100; i < damagedPages.size(); i += 7) damagedPages[i] = '\x5a';
    }
    // The damaged header is the 16-byte SQLite signature with its closing zero, kept by the
    // explicit length, followed by 4080 bytes of 0xff: 4096 bytes in all.
    const Case cases[] = {
        {"damaged pages", damagedPages},
        {"garbage", std::string("this is not a database at all, just some text\n") + std::string(5000, 'x')},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string file = dir.File("prefs.db");
        WriteBytes(file, c.bytes);
        // The fixed clock makes the file name predictable: the parts are joined and padded to two
        // digits, so 5, 6, 7 ends the name as 050607.
        ManualClock clock(DateTime::FromParts(2026, 3, 4, 5, 6, 7));
        // Must exist before the store is opened, because the damage is reported while opening.
        log::Capture logs;
        {
            PreferenceStore p(file, &clock);
            EXPECT_TRUE(p.IsPersistent());
            EXPECT_EQ(p.Count(), 0u);
            p.SetInt("QUANLITY_LEVEL", 2);
        }
        EXPECT_TRUE(logs.Contains("prefs.db.corrupt-20260304050607")) << logs.Text();
        std::string aside = file + ".corrupt-20260304050607";
        ASSERT_TRUE(fs::exists(aside));
        std::ifstream in(aside, std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.bytes) << "the damaged file is kept byte for byte";
        // Opening the replacement again shows that it is a valid store on disk and not a fallback
        // in memory.
        PreferenceStore p(file);
        EXPECT_EQ(p.GetInt("QUANLITY_LEVEL"), 2);
    }
}

TEST(PreferenceStore, TwoDamagedFilesInTheSameSecondAreBothKept) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    ManualClock clock(DateTime::FromParts(2026, 3, 4, 5, 6, 7));
    WriteBytes(file, std::string(2048, 'a'));
    { PreferenceStore p(file, &clock); }
    // The first round left a fresh store under this name; it is closed by now and gets overwritten
    // with different garbage.
    WriteBytes(file, std::string(2048, 'b'));
    { PreferenceStore p(file, &clock); }
    // The clock has not moved, so both names would be equal without the "-2". The exact list also
    // rules out leftover side files.
    EXPECT_EQ(FilesIn(dir.path), (std::vector<std::string>{"prefs.db", "prefs.db.corrupt-20260304050607",
                                                           "prefs.db.corrupt-20260304050607-2"}));
}

// The file is a valid SQLite database, so opening it succeeds; the mismatch shows only in the
// columns of its prefs table.
TEST(PreferenceStore, ADatabaseWhosePrefsTableHasAnotherShapeIsKeptAside) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES (1, 2);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ManualClock clock(DateTime::FromParts(2026, 3, 4, 5, 6, 7));
    {
        PreferenceStore p(file, &clock);
        EXPECT_TRUE(p.IsPersistent());
        p.SetInt("y", 2);
    }
    EXPECT_TRUE(fs::exists(file + ".corrupt-20260304050607"));
    PreferenceStore p(file);
    EXPECT_EQ(p.GetInt("y"), 2);
}

TEST(PreferenceStore, AnUnreachableFolderFallsBackToMemoryAndNeverTouchesOtherFiles) {
    TempDir dir;
    log::Capture logs;
    // SQLite creates a missing file but not missing folders, so this open has to fail.
    PreferenceStore p(dir.File("no/such/folder/prefs.db"));
    EXPECT_FALSE(p.IsPersistent());
    p.SetInt("a", 5);
    EXPECT_EQ(p.GetInt("a"), 5);
    p.Flush();
    EXPECT_TRUE(logs.Contains("in memory only"));
    // The list would include a folder named "no", so this also shows that the path was not created
    // on the way.
    EXPECT_TRUE(FilesIn(dir.path).empty());
}

TEST(PreferenceStore, AWorldUsesTheStoreItWasGivenOrOneInMemory) {
    TempDir dir;
    {
        World world;
        // Emplace has to come before the first Get, which otherwise sets up a store in memory, as
        // the bare world below shows.
        PreferenceStore& mine = world.Emplace<PreferenceStore>(dir.File("prefs.db"));
        world.Get<PreferenceStore>().SetInt("pref_count_play", 3);
        EXPECT_EQ(mine.GetInt("pref_count_play"), 3);
    }
    World bare;
    EXPECT_FALSE(bare.Get<PreferenceStore>().IsPersistent());
    EXPECT_EQ(bare.Get<PreferenceStore>().GetInt("pref_count_play"), 0);
    // The first world is gone, so the value comes from the file; the bare world's store neither
    // saw nor changed it.
    EXPECT_EQ(PreferenceStore(dir.File("prefs.db")).GetInt("pref_count_play"), 3);
}

TEST(PreferenceStore, AStoreLockedByAnotherConnectionKeepsEveryWriteAndRetriesItOnALaterFrame) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    PreferenceStore p(file);
    p.SetInt("USER_SESSION", 1);
    p.SetString("old", "x");
    World world;
    p.RetryEachFrame(world);

    OtherConnection other(file);
    other.Lock();
    log::Capture logs;
    // None of these waits for the lock: they are kept in memory and wait in the pending list.
    p.SetInt("USER_SESSION", 2);
    p.SetFloat("GAME_SOUND_VOLUME", 0.5f);
    p.DeleteKey("old");
    p.SetInt("USER_SESSION", 3);
    EXPECT_EQ(p.GetInt("USER_SESSION"), 3);
    EXPECT_FALSE(p.HasKey("old"));
    // Four writes were made, but the two to USER_SESSION share one place: what waits is
    // USER_SESSION = 3, the volume and the delete of "old".
    EXPECT_EQ(p.PendingWrites(), 3u) << "the latest write per key";
    EXPECT_FALSE(p.Flush()) << "a flush without a wait does not wait either";
    EXPECT_FALSE(p.Flush(std::chrono::milliseconds(50))) << "a bounded wait gives up";
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(p.PendingWrites(), 3u);
    EXPECT_EQ(other.Stored("USER_SESSION"), "1");
    // Equal first and last positions mean the word occurs no more than once, although three writes
    // after the first and several frames also met the lock.
    EXPECT_EQ(logs.Text().find("retried"), logs.Text().rfind("retried")) << "logged once:\n" << logs.Text();

    // The lock goes: the next frame writes everything, in one transaction.
    other.Release();
    world.Step(1.0f / 60);
    EXPECT_EQ(p.PendingWrites(), 0u);
    EXPECT_EQ(other.Stored("USER_SESSION"), "3");
    EXPECT_EQ(other.Stored("old"), "<none>");

    // A DeleteAll that waits is applied before the writes made after it.
    other.Lock();
    p.DeleteAll();
    p.SetInt("after", 9);
    EXPECT_EQ(p.PendingWrites(), 2u);
    other.Release();
    // No wait is needed, as the lock is already free. Here the flush delivers the writes, not a
    // frame.
    EXPECT_TRUE(p.Flush());
    PreferenceStore again(file);
    // Had the clear been applied last, the count would be 0; had it been lost, the session and
    // volume rows would still be there.
    EXPECT_EQ(again.Count(), 1u);
    EXPECT_EQ(again.GetInt("after"), 9);
}

TEST(PreferenceStore, FlushAtQuitWaitsForALockThatIsReleasedInTime) {
    TempDir dir;
    std::string file = dir.File("prefs.db");
    OtherConnection other(file);
    {
        PreferenceStore p(file);
        other.Lock();
        p.SetInt("pref_count_play", 4);
        // Checked before the thread starts: a fatal failure while it is joinable would leave the
        // function and terminate the program.
        ASSERT_EQ(p.PendingWrites(), 1u);
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.Release();
        });
        // 30 s is an upper bound for slow machines; the lock goes after about 100 ms. EXPECT, not
        // ASSERT, so that the join below is reached even on failure.
        EXPECT_TRUE(p.Flush(std::chrono::seconds(30)));
        releaser.join();
    }
    PreferenceStore p(file);
    EXPECT_EQ(p.GetInt("pref_count_play"), 4);
}
