/*
 * Tests the player's profile store against real files in a temporary folder, with a hand-set clock
 * and a seeded generator. Each test starts a store in its own world, calls its operations, then
 * compares the profile in memory with the one parsed back from disk. The tests cover loading and
 * repair, saves that fail or are interrupted, and the counters and timers that follow the
 * calendar. Stopping a store can itself write the profile, so a test that replaces the file must
 * stop the store first.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>

#include "engine/DateTime.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "profile/UserDataJson.h"
#include "services/FileHelper.h"
#include "services/NimbCommon.h"
#include "test_support/TempDir.h"

using namespace zavrik;
namespace fs = std::filesystem;

namespace {

// Root reads a file whatever its mode. While this lives, the calling thread drops the two
// capabilities that let it (from its effective set only, so the destructor can take them back),
// and a file of mode 000 really cannot be opened, as for any other user.
class WithoutFileAccessOverride {
  public:
    // When the process is not root, or a system call fails, lowered_ stays false and the
    // destructor restores nothing. The test that uses this class asserts separately that the file
    // really cannot be opened, so a failure here does not pass unnoticed.
    WithoutFileAccessOverride() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // The capability sets are stored as 32-bit words: cap / 32 picks the word and cap % 32 the
        // bit. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2, so both are cleared in word 0,
        // with masks 2 and 4.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileAccessOverride() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities a second time, possibly while another scope still
    // relies on their being dropped.
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

  private:
    // Version 3 of the interface exchanges two data words, which is why the arrays have two
    // elements. Process number 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// The error toasts the player would see.
struct ToastRecorder {
    std::vector<std::string> shown;
    // The callback holds this object's address, so the recorder must stay where it was built.
    // Tests that need it later construct it in place inside an optional.
    ToastRecorder() {
        FileHelper::SetErrorToast([this](const std::string& text) { shown.push_back(text); });
    }
    // Clearing the callback keeps a later error from writing into a destroyed recorder. It does
    // not bring back a callback that was set earlier.
    ~ToastRecorder() { FileHelper::SetErrorToast(nullptr); }
};

// Lists one level of the folder, subfolders included. A set makes two listings comparable whatever
// order the file system returns them in.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Owns everything a store borrows: clock, ladder data, generator and folder. The store gets plain
// pointers to them, so world is declared after them and is therefore destroyed before them.
// TearDown stops the store even earlier, while the whole fixture is intact.
class StoreTest : public ::testing::Test {
  protected:
    // Between two stores the baseline world is current, so file helpers work with the test's folder.
    StoreTest() {
        baseline.Provide<IWallClock>(&clock);
        FileHelper::SetDataFolder(dir.path);
    }
    void TearDown() override { Stop(); }

    // A store started the way the game starts it (device country "VN", the shipped ladder), in a
    // world of its own; a store started before is stopped first, as when the app quits.
    // `beforeLoad` runs in the new world just before the store loads.
    DatabaseController& Start(const std::function<void()>& beforeLoad = {}) {
        // The old store has to go first: its final save belongs to the old session, and only one
        // store per process is kept.
        Stop();
        world = std::make_unique<World>(1);
        world->Provide<IWallClock>(&clock);
        FileHelper::SetDataFolder(dir.path);
        if (beforeLoad) beforeLoad();
        // The event carries the new balance as a double, and any_cast throws if the type differs.
        // goldHeard is not cleared between starts, so a test that starts several stores must
        // compare against the size it noted before.
        world->events().AddListener(DatabaseController::kGoldChangedEvent, [this](const BusEvent& e) {
            goldHeard.push_back(std::any_cast<double>(e.data));
        });
        store = world->CreateObject("DatabaseController")->AddComponent<DatabaseController>();
        store->SetGamePlayData(&data);
        // Country source and generator have to be in place before Load, because placing a new
        // player uses them.
        store->SetDeviceCountrySource([] { return std::string("VN"); });
        store->SetRandom(&random);
        // Loading is called directly here, so tests need not step the world. Without this call a
        // store loads at its first frame.
        store->Load();
        return *store;
    }
    // The pointer is cleared before the world that owns the store is destroyed, so nothing can
    // reach the store through it afterwards. Destroying the world may still write the profile, so
    // call this before RemoveFile or WriteProfile, not after.
    void Stop() {
        store = nullptr;
        world.reset();
    }
    // WriteAtomic returns an error text, empty on success. A failed ASSERT inside this helper ends
    // the helper, not the calling test.
    void WriteProfile(const std::string& text) { ASSERT_EQ(files::WriteAtomic(UserFile(), text), ""); }
    std::string UserFile() const { return dir.File("user.dino"); }
    // An empty file counts as being on disk; only one that cannot be read does not.
    bool OnDisk() const { return files::ReadAll(UserFile()).has_value(); }
    // Parses the file itself and does not look at the store, so it proves what was written. If
    // parsing fails the test is marked failed and a default profile is returned, which lets the
    // remaining checks run without a crash.
    UserData Saved() const {
        ProfileReadResult r = UserDataJson::Read(files::ReadAll(UserFile()).value_or(""));
        EXPECT_EQ(r.status, ProfileReadResult::Status::Read) << r.error;
        return r.user.value_or(UserData{});
    }
    void RemoveFile() { std::filesystem::remove(UserFile()); }
    // Gives direct access to the profile in memory. Changes made through it are not saved or
    // announced until some store operation writes the profile.
    UserData& user() { return store->_user; }

    TempDir dir;
    ManualClock clock{DateTime::FromParts(2026, 3, 10, 15, 30, 0)};
    World baseline;
    GamePlayData data = GamePlayData::LoadShipped();
    Random random{42};
    std::vector<double> goldHeard;
    std::unique_ptr<World> world;
    DatabaseController* store = nullptr;
};

}  // namespace

TEST_F(StoreTest, FirstStartPlacesANewPlayerAtTheBottomOfTheLadder) {
    DatabaseController& s = Start();
    EXPECT_EQ(DatabaseController::Instance(), &s);
    // The shipped ladder has 500 entries, so 500 is its last place.
    EXPECT_EQ(user().rank, 500);
    EXPECT_EQ(user().country, "VN");
    EXPECT_EQ(user().shadow, 1);
    EXPECT_EQ(user().gold, 0);
    EXPECT_TRUE(user().kills && user().kills->empty());
    EXPECT_TRUE(user().skins && user().userTree && user().quests);
    EXPECT_FALSE(OnDisk()) << "the file is created by the first save";

    s.InitCheckData(data);
    ASSERT_EQ(user().quests->size(), data.listQuest.size());
    for (size_t i = 0; i < data.listQuest.size(); ++i) {
        EXPECT_EQ((*user().quests)[i].id, data.listQuest[i].id);
        EXPECT_EQ((*user().quests)[i].timeRecieved, "20260309000000") << "yesterday at midnight";
    }
    // A profile that already has one record per quest keeps them; one with fewer gets new ones.
    (*user().quests)[0].timeRecieved = "20260310120000";
    s.InitCheckData(data);
    EXPECT_EQ((*user().quests)[0].timeRecieved, "20260310120000");
    // One missing record is enough to rebuild the whole list: quest 0 loses its noon stamp and
    // goes back to yesterday at midnight, although its own record was still there.
    user().quests->pop_back();
    s.InitCheckData(data);
    EXPECT_EQ((*user().quests)[0].timeRecieved, "20260309000000");
    EXPECT_FALSE(OnDisk()) << "not saved here";
}

TEST_F(StoreTest, AnOldProfileIsRepairedAndKeepsItsProgress) {
    // The old file has null lists, lacks others altogether and carries a field this code does not
    // know. None of that may cost the player gold, rank, country or the kill total.
    WriteProfile(R"({"gold":250,"kills":null,"totalKill":75,"rank":12,"country":"BR","questInfo":null,)"
                 R"("userBlindBox":null,"futureField":[1,2]})");
    DatabaseController& s = Start();
    EXPECT_EQ(user().gold, 250);
    EXPECT_EQ(user().rank, 12);
    EXPECT_EQ(user().country, "BR") << "a placed player keeps the country";
    EXPECT_TRUE(user().kills && user().kills->empty());
    EXPECT_TRUE(user().skins && user().skins->empty());
    ASSERT_TRUE(user().userTree);
    EXPECT_EQ(user().userTree->lastPlant, "");
    EXPECT_TRUE(user().quests && user().quests->empty());
    // Lists the load does not repair are created by the operations that need them.
    EXPECT_FALSE(user().userBlindBox);
    EXPECT_FALSE(user().questInfo);
    // These two calls work on lists that are still absent. Each creates its list, and the save
    // that follows must still hold the 75 kills from the old file.
    s.AdsUpdate();
    s.UpdateBlindBoxData({{4, 2}});
    EXPECT_EQ(s.GetQuestInfo(DatabaseController::kCounterAds).count, 1);
    EXPECT_EQ(s.GetBlindBoxByID(4), 2);
    EXPECT_EQ(Saved().totalKill, 75);
}

TEST_F(StoreTest, AnUnreadableProfileIsKeptBesideTheFreshOne) {
    // The JSON stops in the middle of a record, as a file cut short would. The gold in it is not
    // salvaged; the whole text is kept for recovery instead.
    const std::string broken = R"({"gold":123456,"kills":[{"level":1,"kill")";
    WriteProfile(broken);
    log::Capture capture;
    DatabaseController& s = Start();
    EXPECT_EQ(user().gold, 0) << "a fresh profile";
    EXPECT_EQ(user().rank, 500);
    // The suffix is the moment of loading taken from the fixture's clock, 2026-03-10 15:30:00,
    // which makes the name predictable.
    const std::string kept = dir.File("user.dino.unreadable-20260310153000");
    EXPECT_EQ(files::ReadAll(kept).value_or(""), broken);
    EXPECT_TRUE(capture.Contains("user.dino.unreadable-20260310153000"));
    s.UpdateGold(10);
    EXPECT_EQ(Saved().gold, 10);
    EXPECT_EQ(files::ReadAll(kept).value_or(""), broken) << "the save does not touch the kept copy";

    // Another unreadable file in the same second gets its own name.
    Stop();
    // This is valid JSON but not an object, so it counts as unreadable as well. The clock has not
    // moved, so the first name is taken and the copy gets "-2".
    WriteProfile("[]");
    Start();
    EXPECT_EQ(files::ReadAll(kept + "-2").value_or(""), "[]");
}

// Differs from a damaged file: here the content could not be seen at all and may be perfectly
// good. Moving it aside or saving a fresh profile over it would cost the player real progress, so
// the session runs in memory.
TEST_F(StoreTest, AProfileThatCannotBeReadStaysInPlaceAndTheSessionDoesNotSave) {
    const std::string progress = R"({"gold":777,"rank":12,"country":"BR"})";
    struct Case {
        const char* what;
        std::function<void()> makeUnreadable;
        bool toastReadyAtStart;  // false: the toast controller comes up after the store has loaded
    };
    const Case cases[] = {
        {"a plain file of mode 000",
         [&] {
             WriteProfile(progress);
             ASSERT_EQ(::chmod(UserFile().c_str(), 0), 0);
         },
         true},
        {"a folder in the file's place",
         [&] {
             fs::create_directories(UserFile());
             ASSERT_EQ(files::WriteAtomic(UserFile() + "/inside", progress), "");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: stop the last store while its file is in place, then clear the path.
        // remove_all is needed because one case leaves a folder there, not a file.
        Stop();
        fs::remove_all(UserFile());
        c.makeUnreadable();
        // Taken after the obstacle is set up, so any backup, temporary file or new profile the
        // session leaves behind shows up as a difference.
        std::set<std::string> before = NamesIn(dir.path);
        std::optional<ToastRecorder> toasts;
        {
            // Covers the whole session including Stop, so that every attempt to save meets the
            // same unreadable file. The capabilities come back at the end of the block, before the
            // folder is inspected.
            WithoutFileAccessOverride asAnyUser;
            ASSERT_FALSE(FileHelper::LoadTextFromFile(DatabaseController::kUserFileName))
                << "the profile must really be unreadable for this test";
            log::Capture logs;
            // In the first case the recorder exists before the load. In the second it is created
            // only after Start has returned, so the message must be held back or repeated until
            // something can show it.
            DatabaseController& s = Start([&] {
                if (c.toastReadyAtStart) toasts.emplace();
            });
            EXPECT_TRUE(logs.Contains("cannot be read")) << logs.Text();
            if (!toasts) toasts.emplace();
            EXPECT_EQ(user().gold, 0) << "the session plays on a fresh profile";
            // From here on each step that would normally write is tried: two updates, an explicit
            // save, a pause and a quit. Together they may produce one toast, not one each.
            s.UpdateGold(50);
            s.UpdateKill(3, {{1, 3}});
            EXPECT_FALSE(s.SaveUser());
            s.OnApplicationPause(true);
            s.OnApplicationQuit();
            EXPECT_EQ(user().gold, 50);
            Stop();
        }
        EXPECT_EQ(toasts->shown, std::vector<std::string>{DatabaseController::kCannotSaveText})
            << "told once";
        // Removes the callback before the next store starts, so nothing from the second session
        // lands in this recorder.
        toasts.reset();
        EXPECT_EQ(NamesIn(dir.path), before) << "nothing moved aside, nothing new written";
        // The folder case ends here, since its obstacle does not pass; what matters is that the
        // file inside was left alone.
        if (fs::is_directory(UserFile())) {
            EXPECT_EQ(files::ReadAll(UserFile() + "/inside").value_or(""), progress);
            continue;
        }
        // Once the trouble has passed, the progress is all there.
        ::chmod(UserFile().c_str(), 0644);
        Start();
        EXPECT_EQ(user().gold, 777);
    }
}

TEST_F(StoreTest, SavesInterruptedByAKilledProcessLeaveNothingBehindAfterTheNextStart) {
    // The fault as a player meets it: the game is killed while it saves, again and again.
    const std::string profile = R"({"gold":5,"rank":12,"pad":")" + std::string(2 << 20, 'x') + R"("})";
    // The padding is 2 << 20, or 2097152 bytes. It makes each write slow enough for the parent to
    // catch the child in the middle of one.
    WriteProfile(profile);
    int leftovers = 0;
    // A kill may land just after the temporary file has been renamed, leaving nothing behind.
    // Hence up to 40 attempts, ending early once three leftovers exist.
    for (int attempt = 0; attempt < 40 && leftovers < 3; ++attempt) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves without end and is removed by SIGKILL. It must not leave this loop,
            // or it would carry on running the tests in a second process.
            for (;;) FileHelper::WriteTextToFile(DatabaseController::kUserFileName, profile);
        }
        // TempFileOwner reads the process number out of a temporary file's name, so leftovers of
        // earlier children do not count for the current one.
        auto childTemp = [&] {
            for (const std::string& name : NamesIn(dir.path))
                if (files::TempFileOwner(name) == child) return true;
            return false;
        };
        // Until the child is inside a save; a child that died on its own fails the test.
        bool reaped = false;
        while (!childTemp() && !(reaped = ::waitpid(child, nullptr, WNOHANG) != 0)) ::usleep(200);
        // The wait loop ends either when a temporary file appears or when waitpid reports the
        // child gone. Only the first allows the kill below; after the second the process number
        // could already belong to another process.
        ASSERT_FALSE(reaped) << "the writing child died on its own";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Looked up again after the child is reaped, because it may have finished its rename
        // between the last look and the signal.
        if (childTemp()) ++leftovers;
    }
    ASSERT_GT(leftovers, 0) << "no save was interrupted";

    // Planted: leftovers of a process that is gone, of this very process number (a restart that
    // got the same one), of a live process that is long dead to its write; and files that only look
    // alike, or belong to a live process that may be writing right now.
    const std::string self = std::to_string(::getpid());
    // The parent of the test process is certain to be another process that is alive while the test
    // runs.
    const std::string live = std::to_string(::getppid());
    // 999999999 is above the highest process number Linux hands out, so that owner cannot exist.
    // The last names each miss one part of the pattern: no owner, no leading dot, or an owner that
    // is not a number.
    for (const std::string& name :
         std::vector<std::string>{".user.dino.tmp999999999_0", ".prefs.db.tmp" + self + "_7",
                                  ".user.dino.tmp" + live + "_2", ".user.dino.tmp" + live + "_3", "notes.tmp",
                                  ".user.dino.tmp", "user.dino.tmp12_4", ".user.dino.tmp12x_3"})
        ASSERT_EQ(files::WriteAtomic(dir.File(name), "partial"), "");
    // Only this file of the live process is made old. File _3 has the same owner but is fresh, so
    // the pair shows that age decides when the owner is still running.
    fs::last_write_time(dir.File(".user.dino.tmp" + live + "_2"),
                        fs::file_time_type::clock::now() - std::chrono::minutes(11));

    Start();
    // The children's leftovers must be gone as well. The preferences file's leftover is swept too,
    // so the sweep goes by the name pattern and not by the profile's name.
    EXPECT_EQ(NamesIn(dir.path),
              (std::set<std::string>{"user.dino", ".user.dino.tmp" + live + "_3", "notes.tmp",
                                     ".user.dino.tmp", "user.dino.tmp12_4", ".user.dino.tmp12x_3"}));
    EXPECT_EQ(user().gold, 5) << "the last whole save";

    // A failed write sweeps them as well (a full disk is often full of them).
    ASSERT_EQ(files::WriteAtomic(dir.File(".user.dino.tmp999999999_1"), "partial"), "");
    RemoveFile();
    // A non-empty folder at the target makes the final rename fail after the temporary file has
    // been written. That is the path on which the store has to clean up after itself.
    fs::create_directories(UserFile() + "/blocks-the-rename");
    EXPECT_FALSE(store->SaveUser());
    EXPECT_FALSE(fs::exists(dir.File(".user.dino.tmp999999999_1")));
    for (const std::string& name : NamesIn(dir.path))
        EXPECT_NE(files::TempFileOwner(name), ::getpid()) << "the failed write's own temporary file is gone";
}

TEST_F(StoreTest, ACountryDrawnForANewPlayerLeavesTheWorldsRandomStreamAlone) {
    // No usable system language: the country is drawn.
    const char* lcAll = std::getenv("LC_ALL");
    std::optional<std::string> saved = lcAll ? std::optional<std::string>(lcAll) : std::nullopt;
    ::setenv("LC_ALL", "C", 1);
    // Builds the store by hand because Start would supply a fixed country and a separate
    // generator. Here both come from the defaults, so a draw taken from the world's own generator
    // during Load would shift the eight numbers returned.
    auto sequenceAfterLoad = [&](bool savedProfile, std::string& country) {
        Stop();
        RemoveFile();
        if (savedProfile) WriteProfile(R"({"gold":10,"rank":12,"country":"BR"})");
        world = std::make_unique<World>(77);
        FileHelper::SetDataFolder(dir.path);
        store = world->CreateObject("DatabaseController")->AddComponent<DatabaseController>();
        store->Load();  // the default country source and the world's generator
        country = user().country;
        std::vector<int32_t> draws;
        for (int i = 0; i < 8; ++i) draws.push_back(world->random().Next());
        return draws;
    };
    std::vector<int32_t> untouched;
    {
        // Reference sequence: a world with the same seed in which no store was loaded. The braces
        // end it before the other worlds are created.
        World w(77);
        for (int i = 0; i < 8; ++i) untouched.push_back(w.random().Next());
    }
    std::string drawn, again, kept;
    EXPECT_EQ(sequenceAfterLoad(false, drawn), untouched);
    // With a saved, placed player no country is drawn at all. The same sequence in both cases
    // means that later random events do not depend on whether the player is new.
    EXPECT_EQ(sequenceAfterLoad(true, kept), untouched);
    EXPECT_EQ(kept, "BR");
    const auto& codes = NimbCommon::AllCountryCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), drawn), codes.end()) << drawn;
    sequenceAfterLoad(false, again);
    EXPECT_EQ(again, drawn) << "the same seed draws the same country";
    // The environment belongs to the whole process, so the earlier value, or its absence, is put
    // back for the tests that follow.
    if (saved)
        ::setenv("LC_ALL", saved->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST_F(StoreTest, AnEmptyProfileFileStartsFreshWithoutABackup) {
    WriteProfile("");
    Start();
    EXPECT_EQ(user().rank, 500);
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path)) ++n;
    // An empty file holds nothing worth keeping, so unlike a damaged one it gets no copy. The
    // single entry is the empty user.dino itself.
    EXPECT_EQ(n, 1);
}

TEST_F(StoreTest, GoldNeverGoesNegativeAndEveryChangeIsSavedAndAnnounced) {
    DatabaseController& s = Start();
    s.UpdateGold(300);
    // 300 - 500 would be -200, and the balance stops at 0. Listeners hear the resulting balance
    // and not the amount of the change, hence {300, 0} below.
    s.UpdateGold(-500);
    EXPECT_EQ(user().gold, 0);
    EXPECT_EQ(goldHeard, (std::vector<double>{300, 0}));
    EXPECT_EQ(Saved().gold, 0);
    EXPECT_EQ(files::ReadAll(UserFile()).value(), UserDataJson::Write(user()));
    s.UpdateGold(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(user().gold, 0);
    // Type NONE stands for plain gold: the amount goes to the balance and not to the stored items.
    s.ItemRecieved(BonusType::NONE, 250);
    EXPECT_EQ(Saved().gold, 250);
}

TEST_F(StoreTest, AmountsThatAreNotFiniteAreRefusedAndSumsStopAtTheLimits) {
    // Static constants can be used inside the lambdas without being captured, so the table entries
    // stay short.
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    static constexpr double kMax = std::numeric_limits<double>::max();
    static constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    using Act = std::function<void(DatabaseController&)>;
    using Check = std::function<void(const UserData&)>;
    // Describes one operation at a limit. The optional prepare step runs first, and its saved file
    // is deleted, so whatever appears on disk afterwards was written by act alone.
    struct Case {
        const char* what;
        Act prepare;  // may be null
        Act act;
        Check check;  // null: refused, nothing changes and nothing is saved
    };
    // Lies on the same day as the fixture's clock. With an older stamp the day change would reset
    // the play count before the limit was reached.
    const std::string today = "20260310090000";
    const Case cases[] = {
        // Refused whole.
        {"UpdateGold(NaN)", nullptr, [](auto& s) { s.UpdateGold(kNaN); }, nullptr},
        {"UpdateGold(+inf)", nullptr, [](auto& s) { s.UpdateGold(kInf); }, nullptr},
        {"UpdateGold(-inf)", [](auto& s) { s.UpdateGold(10); }, [](auto& s) { s.UpdateGold(-kInf); },
         nullptr},
        {"UpdateKill(NaN)", nullptr,
         [](auto& s) {
             s.UpdateKill(kNaN, {{1, 1}});
         },
         nullptr},
        {"UpdateKill with an infinite level count", nullptr,
         [](auto& s) {
             // The first entry is valid and the second is not. The call must check everything
             // before it changes anything, otherwise the kill on level 1 would already be counted
             // when the infinite value is found.
             s.UpdateKill(2, {{1, 1}, {2, kInf}});
         },
         nullptr},
        {"UpdateSkin(NaN)", nullptr, [](auto& s) { s.UpdateSkin(1006, kNaN); }, nullptr},
        {"UpdateLevel(INT32_MIN)", [](auto& s) { s.UpdateSkin(1006, 100); },
         [](auto& s) { s.UpdateLevel(1006, kIntMin); }, nullptr},
        {"TreeGoldPlant(NaN gold)", nullptr, [](auto& s) { s.TreeGoldPlant(kNaN, 60); }, nullptr},
        {"TreeGoldPlant(infinite time)", nullptr, [](auto& s) { s.TreeGoldPlant(100, kInf); }, nullptr},
        {"ItemRecieved(HEART, NaN)", nullptr, [](auto& s) { s.ItemRecieved(BonusType::HEART, kNaN); },
         nullptr},
        {"ItemRecieved(NONE, +inf)", nullptr, [](auto& s) { s.ItemRecieved(BonusType::NONE, kInf); },
         nullptr},
        // Sums held at the largest finite value.
        {"UpdateGold(1e308) twice", nullptr,
         [](auto& s) {
             // The largest double is about 1.797e308, so a plain sum of 2e308 would become
             // infinity. The balance is held at the largest finite value instead.
             s.UpdateGold(1e308);
             s.UpdateGold(1e308);
         },
         [](const UserData& u) { EXPECT_EQ(u.gold, kMax); }},
        {"UpdateKill(1e308) twice", nullptr,
         [](auto& s) {
             // The same overflow in three places at once: the total, the count for level 4 and
             // today's kill counter.
             s.UpdateKill(1e308, {{4, 1e308}});
             s.UpdateKill(1e308, {{4, 1e308}});
         },
         [](const UserData& u) {
             EXPECT_EQ(u.totalKill, kMax);
             EXPECT_EQ(u.kills->at(0).kill, kMax);
             EXPECT_EQ(u.questInfo->at(0).count, kMax) << "today's kill counter";
         }},
        // 32-bit counts held at the 32-bit limits.
        {"ItemUpdate(INT32_MAX) twice", nullptr,
         [](auto& s) {
             // Two additions of 2147483647 stay at that value, and -2147483648 minus 1 stays where
             // it is. Item counts, unlike gold, may be negative.
             s.ItemUpdate(BonusType::HEART, kIntMax);
             s.ItemUpdate(BonusType::HEART, kIntMax);
             s.ItemUpdate(BonusType::BOOM, kIntMin);
             s.ItemUpdate(BonusType::BOOM, -1);
         },
         [](const UserData& u) {
             EXPECT_EQ(u.bonusItems->at(0).count, kIntMax);
             EXPECT_EQ(u.bonusItems->at(1).count, kIntMin);
         }},
        {"ItemRecieved(HEART, 1e300)", [](auto& s) { s.ItemUpdate(BonusType::HEART, 5); },
         [](auto& s) { s.ItemRecieved(BonusType::HEART, 1e300); },
         [](const UserData& u) { EXPECT_EQ(u.bonusItems->at(0).count, kIntMax); }},
        {"UpdateShowRate(0) at INT32_MAX", [](auto& s) { s.UpdateShowRate(kIntMax); },
         [](auto& s) { s.UpdateShowRate(0); },
         [](const UserData& u) { EXPECT_EQ(u.countShowRate, kIntMax); }},
        {"TreeGoldCollect at index INT32_MAX",
         [&](auto& s) {
             s.TreeGoldPlant(10, 60);
             // Set directly, because reaching this tier by harvesting would take about two
             // thousand million rounds.
             s._user.userTree->index = kIntMax;
         },
         [](auto& s) { s.TreeGoldCollect(); },
         [](const UserData& u) { EXPECT_EQ(u.userTree->index, kIntMax); }},
        {"UpdateBlindBoxPlayAdsCountByID at INT32_MAX",
         [&](auto& s) {
             s._user.userBlindBoxPlayAds = std::vector<UserBlindBoxPlayAds>{{7, kIntMax, today}};
         },
         [](auto& s) { s.UpdateBlindBoxPlayAdsCountByID(7); },
         [](const UserData& u) { EXPECT_EQ(u.userBlindBoxPlayAds->at(0).count, kIntMax); }},
        {"SetCollection(INT32_MIN)", nullptr, [](auto& s) { s.SetCollection(kIntMin); },
         [](const UserData& u) {
             // Worked in 64 bits: -2147483648 - 1001 = -2147484649, and divided by 5 that is
             // -429496929 after truncation. In 32 bits the subtraction itself would overflow.
             EXPECT_EQ(u.collection, static_cast<int32_t>((int64_t{kIntMin} - 1001) / 5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stopping comes before deleting, since the ending store may write the file again. Every
        // case then starts from a new player.
        Stop();
        RemoveFile();
        DatabaseController& s = Start();
        if (c.prepare) c.prepare(s);
        // Deletes what prepare may have saved. From here the mere presence of the file tells
        // whether the operation under test saved.
        RemoveFile();
        const std::string before = s.SerializeUser();
        const size_t heard = goldHeard.size();
        c.act(s);
        if (!c.check) {
            EXPECT_EQ(s.SerializeUser(), before);
            EXPECT_FALSE(OnDisk()) << "a refused operation saves nothing";
            EXPECT_EQ(goldHeard.size(), heard) << "and announces nothing";
            continue;
        }
        // The same check runs on the profile in memory and on the one read back, so a limit value
        // must also survive being written as text and parsed again.
        c.check(user());
        ASSERT_TRUE(OnDisk());
        c.check(Saved());
    }
}

TEST_F(StoreTest, AFailedSaveIsSwallowedAndTheNextOneTriesAgain) {
    DatabaseController& s = Start();
    s.UpdateGold(5);
    // The data folder becomes unusable: a plain file stands where it was.
    std::filesystem::remove_all(dir.path);
    // With a plain file where the folder should be, no temporary file can be created, so the write
    // fails before any rename.
    ASSERT_EQ(files::WriteAtomic(dir.path, "not a folder"), "");
    EXPECT_FALSE(s.SaveUser());
    // The change is kept in memory although it cannot be saved: 5 + 7 = 12. The first save after
    // the folder is back writes the whole balance, including the part whose own save failed.
    s.UpdateGold(7);
    EXPECT_EQ(user().gold, 12);
    std::filesystem::remove(dir.path);
    std::filesystem::create_directories(dir.path);
    EXPECT_TRUE(s.SaveUser());
    EXPECT_EQ(Saved().gold, 12);
}

// The game's store writes in the background: a gold rain of coin pickups in one frame does not wait
// on the disk once per coin, and the balance is on disk once the app goes to the background.
TEST_F(StoreTest, BackgroundSavesCoalesceAndPauseMakesThemDurable) {
    DatabaseController& s = Start();
    // Switched on after loading; the fixture otherwise writes at once, which lets the other tests
    // read the file right after each call.
    s.SetWriteInBackground(true);
    for (int coin = 0; coin < 300; ++coin) s.UpdateGold(1);
    EXPECT_EQ(user().gold, 300);
    s.OnApplicationPause(true);
    EXPECT_EQ(Saved().gold, 300) << "the pause waits for the writer";
    s.UpdateGold(5);
    Stop();  // quit: the last save is written before the store goes
    // Read after the store has gone, with no pause or flush in between, so 305 on disk shows that
    // ending the store waits for its pending write.
    ProfileReadResult r = UserDataJson::Read(files::ReadAll(UserFile()).value_or(""));
    ASSERT_TRUE(r.user);
    EXPECT_EQ(r.user->gold, 305);
}

TEST_F(StoreTest, ABackgroundSaveOnAFullDiskShowsTheToastAndKeepsTheOldFile) {
    // A real full disk: a 64 KiB tmpfs (needs root; skipped elsewhere).
    std::string mnt = dir.File("small");
    fs::create_directories(mnt);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Unmounts on any way out of the test, including a failed ASSERT. It is declared before the
    // recorder and so runs after it. The store must be stopped before that, or it could still be
    // writing to the mount.
    struct Unmount {
        std::string at;
        ~Unmount() { std::system(("umount " + at).c_str()); }
    } unmount{mnt};
    ASSERT_EQ(files::WriteAtomic(mnt + "/user.dino", R"({"gold":9,"rank":12})"), "");
    Stop();
    // Set up by hand because Start would point the data folder at the fixture's own folder and not
    // at the small disk.
    world = std::make_unique<World>(1);
    world->Provide<IWallClock>(&clock);
    FileHelper::SetDataFolder(mnt);
    ToastRecorder toasts;
    store = world->CreateObject("DatabaseController")->AddComponent<DatabaseController>();
    store->SetRandom(&random);
    store->Load();
    store->SetWriteInBackground(true);
    {  // The disk fills up.
        // Writes 512 bytes at a time until the disk refuses; 64 KiB has room for at most 128 such
        // blocks. The flush in the condition is needed, since without it the stream's buffer would
        // hide the failure. The inner block closes the file, but it stays and keeps the space
        // occupied.
        std::ofstream filler(mnt + "/filler", std::ios::binary);
        std::string block(512, 'f');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }
    store->UpdateGold(1);
    // UpdateGold has only queued the write. FlushSaves waits for it and reports the failure on the
    // calling thread, after which the toast can be checked without a race.
    EXPECT_FALSE(store->FlushSaves());
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"Disk full. Please check!"});
    EXPECT_NE(files::ReadAll(mnt + "/user.dino").value_or("").find("\"gold\":9"), std::string::npos)
        << "the old profile is whole";
    // Ends background writing while the small disk is still mounted, then the store goes before
    // the guard unmounts it.
    store->SetWriteInBackground(false);
    Stop();
}

TEST_F(StoreTest, OneStorePerProcessAndNoSaveBeforeItHasLoaded) {
    WriteProfile(R"({"gold":40,"rank":9})");
    World w(3);
    w.Provide<IWallClock>(&clock);
    FileHelper::SetDataFolder(dir.path);
    auto* first = w.CreateObject("Store")->AddComponent<DatabaseController>();
    EXPECT_EQ(DatabaseController::Instance(), first);
    // Disabled before its first frame: it has not read the file, so it must not write it.
    first->SetEnabled(false);
    EXPECT_EQ(Saved().gold, 40);
    first->SetEnabled(true);
    w.Step(0.02f);
    EXPECT_TRUE(first->IsLoaded()) << "loads at its first frame";
    EXPECT_EQ(first->_user.gold, 40);

    GameObject* second = w.CreateObject("Store2");
    // The second store removes itself during the next frame, not while it is being added, so the
    // world has to be stepped before looking.
    second->AddComponent<DatabaseController>();
    w.Step(0.02f);
    EXPECT_EQ(w.Find("Store2"), nullptr) << "a second store destroys its own object";
    EXPECT_EQ(DatabaseController::Instance(), first);

    w.UnloadScene();
    EXPECT_EQ(DatabaseController::Instance(), first) << "survives scene changes";
    first->UpdateGold(2);
    // 40 from the file plus 2. The store still saves after the scene change, so more than the
    // pointer has survived.
    EXPECT_EQ(Saved().gold, 42);
}

TEST_F(StoreTest, CharacterUnlockProgress) {
    DatabaseController& s = Start();
    const DataCharactor& c = *data.GetCharactorDataById(1006);
    // The first progress for a character creates its record: 60 percent and level 0, with the
    // quality taken from the character's data.
    s.UpdateSkin(1006, 60);
    UserSkin* skin = user().GetUserSkinById(1006);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->percent, 60);
    EXPECT_EQ(skin->level, 0);
    EXPECT_EQ(skin->quality, c.quality);
    EXPECT_EQ(user().collection, 1) << "(1006 - 1001) div 5";
    // 60 + 60 = 120 is capped at 100, and reaching 100 raises the level to 1. The record is then
    // looked up again, so the test does not rely on it keeping its address.
    s.UpdateSkin(1006, 60);
    skin = user().GetUserSkinById(1006);
    EXPECT_EQ(skin->percent, 100) << "capped from 120";
    EXPECT_EQ(skin->level, 1);
    EXPECT_EQ(skin->bonusExp, c.bonusExpBase);
    EXPECT_EQ(Saved().GetUserSkinById(1006)->level, 1);
    // Complete: nothing changes and nothing is saved.
    RemoveFile();
    s.UpdateSkin(1006, 60);
    EXPECT_FALSE(OnDisk());

    // A new record is not capped.
    s.UpdateSkin(1002, 150);
    // The cap applies when progress is added to an existing record. A first entry of 150 is stored
    // as it is and still counts as unlocked.
    EXPECT_EQ(user().GetUserSkinById(1002)->percent, 150);
    EXPECT_EQ(user().GetUserSkinById(1002)->level, 1);
    EXPECT_EQ(user().collection, 0);

    s.UpdateLevel(1006, 3);
    EXPECT_EQ(user().GetUserSkinById(1006)->bonusExp, c.GetExpBonus(3));
    EXPECT_EQ(user().collection, 1);
    RemoveFile();
    // UpdateLevel changes existing records and does not create one, unlike UpdateSkin.
    s.UpdateLevel(1010, 3);
    EXPECT_EQ(user().GetUserSkinById(1010), nullptr);
    EXPECT_FALSE(OnDisk()) << "no such character: nothing";

    // Two characters have records by now, 1006 and 1002, and just one of them has this quality.
    EXPECT_EQ(s.GetUserSkinCollection(c.quality).size(), 1u);
    // The group is (id - 1001) div 5: 1005 gives 4 div 5 = 0, 1006 gives 5 div 5 = 1, and 2002
    // gives 1001 div 5 = 200.
    for (auto [id, group] :
         std::vector<std::pair<int, int>>{{1001, 0}, {1005, 0}, {1006, 1}, {1011, 2}, {2002, 200}}) {
        s.SetCollection(id);
        EXPECT_EQ(s.GetCollection(), group) << id;
    }
}

TEST_F(StoreTest, RunResults) {
    DatabaseController& s = Start();
    s.UpdateKill(6, {{1, 5}, {2, 1}});
    // Level 1 already has a record, so 5 + 1 = 6 is added up there, while level 3 gets a new one
    // at the end. The total grows by the first argument: 6 + 3 = 9.
    s.UpdateKill(3, {{3, 2}, {1, 1}});
    EXPECT_EQ(user().totalKill, 9);
    ASSERT_EQ(user().kills->size(), 3u);
    EXPECT_EQ((*user().kills)[0].kill, 6);
    EXPECT_EQ((*user().kills)[2].level, 3) << "new levels are appended in the run's order";
    EXPECT_EQ(s.GetUserKillByLevel(2)->kill, 1);
    EXPECT_EQ(s.GetUserKillByLevel(4), nullptr);
    EXPECT_EQ(user().UserKillLvMax(), 3);
    EXPECT_EQ(s.GetQuestCountToday(true), 9);
    s.UpdateStage(2);
    s.UpdateRank(321);
    s.UpdateShadow(4);
    // An argument of 0 counts one more showing, so two calls give 2. Any other number tested, such
    // as the 12 below, replaces the count.
    s.UpdateShowRate(0);
    s.UpdateShowRate(0);
    EXPECT_EQ(user().countShowRate, 2);
    EXPECT_TRUE(user().isShowRate);
    s.UpdateShowRate(12);
    UserData saved = Saved();
    EXPECT_EQ(saved.totalKill, 9);
    EXPECT_EQ(saved.stage, 2);
    EXPECT_EQ(saved.rank, 321);
    EXPECT_EQ(saved.shadow, 4);
    EXPECT_EQ(saved.countShowRate, 12);
}

TEST_F(StoreTest, DailyCountersFollowTheCalendar) {
    DatabaseController& s = Start();
    s.UpdateKill(50, {{1, 50}});
    EXPECT_EQ(s.GetQuestCountToday(true), 50);
    s.UpdateKill(10, {{1, 10}});
    EXPECT_EQ(s.GetQuestCountToday(true), 60) << "same day: added";

    // Just after midnight: yesterday's kills do not count, and the reset is saved.
    clock.Set(DateTime::FromParts(2026, 3, 11, 0, 0, 5));
    // Merely reading the counter notices the new day, sets the count to 0 and saves it with the
    // new date. Five seconds past midnight is enough; no full 24 hours are needed.
    EXPECT_EQ(s.GetQuestCountToday(true), 0);
    QuestInfo kills = s.GetQuestInfo(DatabaseController::kCounterKills);
    EXPECT_EQ(kills.timeUpdate, "20260311");
    EXPECT_EQ(Saved().questInfo->at(0).timeUpdate, "20260311");

    // A run ending on a later day restarts the counter from its own kills.
    clock.Set(DateTime::FromParts(2026, 3, 12, 9, 0, 0));
    // No read takes place on the new day before this call, so the update itself must drop the old
    // count. The result is 7, not 67.
    s.UpdateKill(7, {{1, 7}});
    EXPECT_EQ(s.GetQuestCountToday(true), 7);

    // Rewarded advertisements: the store's counter unless the advertising layer counts them.
    s.AdsUpdate();
    s.AdsUpdate();
    EXPECT_EQ(s.GetQuestCountToday(false), 2);
    // Once a source is set, its number replaces the store's own count of 2; the two are not added.
    s.SetRewardedAdsCountSource([] { return 5.0; });
    EXPECT_EQ(s.GetQuestCountToday(false), 5);

    // The login counter only counts up.
    s.LoginUpdate();
    // The 13th is left out on purpose to show that a gap neither resets the login count nor adds
    // to it.
    clock.Set(DateTime::FromParts(2026, 3, 14, 9, 0, 0));
    s.LoginUpdate();
    QuestInfo login = s.GetQuestInfo(DatabaseController::kCounterLogin);
    EXPECT_EQ(login.count, 2);
    EXPECT_EQ(login.timeUpdate, "20260314");

    // A counter that did not exist is created at 0 with yesterday's day, and saved.
    RemoveFile();
    // Asking for an unknown counter creates it. Its stamp is the day before the current 14th, so
    // the counter does not pass for one already updated today.
    QuestInfo& fresh = s.GetQuestInfo(9);
    EXPECT_EQ(fresh.count, 0);
    EXPECT_EQ(fresh.timeUpdate, "20260313");
    EXPECT_TRUE(OnDisk());

    s.QuestUpdate(5);
    EXPECT_EQ(user().quests->back().id, 5);
    EXPECT_EQ(user().quests->back().timeRecieved, "20260314090000");
}

TEST_F(StoreTest, QuestCounterDayRule) {
    // UpdateCount takes the time from the current world, so a world with the fixture's clock must
    // exist even though no store is involved.
    World w;
    w.Provide<IWallClock>(&clock);
    struct Case {
        const char* timeUpdate;
        double after;
    };
    // Now is 2026-03-10 15:30; the counter holds 4 and 3 is added.
    const Case cases[] = {
        {"20260310", 7},  // today
        {"20260309", 3},  // yesterday: more than a whole day since its start
        {"20260311", 7},  // a later day (clock set back): fewer than one day, added
        {"garbage", 3},   // not a day: restarted
    };
    for (const Case& c : cases) {
        // The age is measured from midnight of the stamped day. At 15:30 on the 10th, today's
        // stamp is 15.5 hours old and the 9th is 39.5 hours old, so only the latter has passed a
        // whole day. The 11th gives a negative age and is added to: 4 + 3 = 7.
        QuestInfo q{2, 4, c.timeUpdate};
        q.UpdateCount(3);
        EXPECT_EQ(q.count, c.after) << c.timeUpdate;
        EXPECT_EQ(q.timeUpdate, "20260310");
    }
}

// Now is 2026-03-10 15:30. A claim stamped later than now (the clock was set back) becomes a claim
// made now, and that is saved; a record that is missing or does not parse was never claimed.
TEST_F(StoreTest, QuestClaimTimeNeverLiesAhead) {
    DatabaseController& s = Start();
    struct Case {
        const char* stamp;
        const char* read;  // "" when never claimed
        const char* kept;
    };
    const Case cases[] = {
        {"20260310120000", "20260310120000", "20260310120000"},
        {"20260310153000", "20260310153000", "20260310153000"},
        {"20260310153001", "20260310153000", "20260310153000"},
        {"20270101000000", "20260310153000", "20260310153000"},
        {"", "", ""},
        {"soon", "", "soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        // Planted in memory without a save, so a corrected stamp found on disk must have been
        // written by the query below.
        user().quests = std::vector<UserQuest>{{4, c.stamp}};
        std::optional<DateTime> t = s.QuestReceivedTime(4);
        EXPECT_EQ(t ? t->Format(kInstantPattern) : "", c.read);
        EXPECT_EQ(user().quests->at(0).timeRecieved, c.kept);
        // When the stamp was left as it was, no save is required and the file may not exist, so it
        // is read only after a correction.
        if (std::string(c.stamp) != c.kept) {
            EXPECT_EQ(Saved().quests->at(0).timeRecieved, c.kept);
        }
    }
    EXPECT_FALSE(s.QuestReceivedTime(9)) << "no record";
    // Asking about a quest without a record does not add one, unlike GetQuestInfo, which creates
    // missing counters.
    EXPECT_EQ(user().quests->size(), 1u);
}

TEST_F(StoreTest, OnlineRewardOfferAndTimer) {
    DatabaseController& s = Start();
    // -1 means ready, here because nothing has been collected yet. A collection starts a wait of
    // 300 s, so 100 s later 200 remain.
    EXPECT_EQ(s.GetOnlineRewardTime(), -1);
    s.OnlineRewardReceived();
    clock.Advance(100);
    EXPECT_EQ(s.GetOnlineRewardTime(), 200);
    clock.Advance(201);
    EXPECT_EQ(s.GetOnlineRewardTime(), -1) << "301 s after: ready";
    // The clock set back a day after a collection: the wait starts again from the new now, and
    // ends five minutes later rather than when the clock catches up.
    s.OnlineRewardReceived();
    clock.Advance(-86400);
    // Without the restart the wait would be a day and five minutes. The restarted wait runs down
    // normally: 300, then 1 after 299 s, then 0 at the exact end, and -1 once it is past.
    EXPECT_EQ(s.GetOnlineRewardTime(), 300);
    clock.Advance(299);
    EXPECT_EQ(s.GetOnlineRewardTime(), 1);
    clock.Advance(1);
    EXPECT_EQ(s.GetOnlineRewardTime(), 0);

    // Stage 0 is paid like stage 1, and stage 3 pays three times as much: 900 and 1500. Stage 4
    // does not continue that line for the first amount, which is 1000 and not 1200.
    for (auto [stage, a, b] : std::vector<std::tuple<int, int, int>>{
             {0, 300, 500}, {1, 300, 500}, {3, 900, 1500}, {4, 1000, 2000}}) {
        user().stage = stage;
        s.CreateOnlineReward();
        const auto& offer = *user().onineRewards;
        ASSERT_EQ(offer.size(), 4u);
        EXPECT_EQ(offer[0].type, BonusType::MONEY);
        EXPECT_EQ(offer[0].quantity, a) << stage;
        EXPECT_EQ(offer[1].type, BonusType::MONEY);
        EXPECT_EQ(offer[1].quantity, b) << stage;
    }
    EXPECT_EQ(Saved().onineRewards->size(), 4u);
    // The two drawn items: kinds and amounts over many offers.
    int exp = 0, two = 0, boom = 0;
    // With 1000 offers a share of 0.40 has a standard deviation of about 0.015, so a tolerance of
    // 0.05 is a little over three of them. The seed is fixed, so the outcome does not change from
    // run to run.
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        s.CreateOnlineReward(random);
        const auto& offer = *user().onineRewards;
        ASSERT_TRUE(offer[2].type == BonusType::EXP_X2 || offer[2].type == BonusType::HEART);
        ASSERT_TRUE(offer[2].quantity == 1 || offer[2].quantity == 2);
        ASSERT_TRUE(offer[3].type == BonusType::BOOM || offer[3].type == BonusType::IMMORTAL);
        ASSERT_EQ(offer[3].quantity, 1);
        // Each comparison adds 0 or 1, so the three sums count how often that choice was drawn.
        exp += offer[2].type == BonusType::EXP_X2;
        two += offer[2].quantity == 2;
        boom += offer[3].type == BonusType::BOOM;
    }
    EXPECT_NEAR(exp / double(n), 0.40, 0.05);
    EXPECT_NEAR(two / double(n), 0.40, 0.05);
    EXPECT_NEAR(boom / double(n), 0.25, 0.05);
}

TEST_F(StoreTest, OfflineTime) {
    DatabaseController& s = Start();
    // Without an earlier sign-out there is no span to measure, so the result is 0. The call also
    // stamps the sign-in, so it is more than a query.
    EXPECT_EQ(s.GetOfflineSeconds(), 0);
    EXPECT_EQ(user().lastSignin, "20260310153000");
    s.OnApplicationPause(true);
    EXPECT_EQ(Saved().lastSignout, "20260310153000");
    // 5400 s is 90 minutes, which moves the clock from 15:30 to 17:00. The span runs from the
    // sign-out stamped by the pause.
    clock.Advance(5400);
    EXPECT_EQ(s.GetOfflineSeconds(), 5400);
    EXPECT_EQ(user().lastSignin, "20260310170000");
}

TEST_F(StoreTest, GoldTreeTiersRestartEachDay) {
    DatabaseController& s = Start();
    // -1 also reports that nothing is planted. For a planted tree the result is the time left: 900
    // - 300 = 600, and 900 - 1000 = -100 once it is overdue.
    EXPECT_EQ(s.GetPlantSeconds(), -1);
    s.TreeGoldPlant(600, 900);
    clock.Advance(300);
    EXPECT_EQ(s.GetPlantSeconds(), 600);
    clock.Advance(700);
    EXPECT_EQ(s.GetPlantSeconds(), -100) << "ripe";
    // Harvesting moves on to the next tier and empties the tree but keeps the planting time, which
    // later tells whether the tier belongs to an earlier day.
    s.TreeGoldCollect();
    EXPECT_EQ(user().userTree->index, 1);
    EXPECT_EQ(user().userTree->gold, 0);
    EXPECT_EQ(user().userTree->lastPlant, "20260310153000") << "kept";

    // Planted today, harvested tomorrow: back to the first tier.
    s.TreeGoldPlant(900, 1800);
    // The tree was planted at 15:46:40 the day before and needed 1800 s. It still holds its gold,
    // so the day change must not clear it before the harvest.
    clock.Set(DateTime::FromParts(2026, 3, 11, 8, 0, 0));
    EXPECT_GT(-s.GetPlantSeconds(), 0) << "gold still waits on yesterday's tree";
    s.TreeGoldCollect();
    // A harvest on the same day would have raised the tier from 1 to 2; on a later day it goes
    // back to 0.
    EXPECT_EQ(user().userTree->index, 0);

    // A harvested tree of an earlier day is forgotten.
    user().userTree->index = 2;
    clock.Set(DateTime::FromParts(2026, 3, 12, 8, 0, 0));
    // The tree holds no gold and its planting day is past, so the query itself clears the stamp
    // and the tier and saves both.
    EXPECT_EQ(s.GetPlantSeconds(), -1);
    EXPECT_EQ(user().userTree->lastPlant, "");
    EXPECT_EQ(Saved().userTree->index, 0);
}

TEST_F(StoreTest, StoredBonusItems) {
    DatabaseController& s = Start();
    // The fraction is cut off, not rounded: 2.9 counts as 2, and the 3 added next makes 5.
    s.ItemRecieved(BonusType::HEART, 2.9);
    s.ItemUpdate(BonusType::HEART, 3);
    s.ItemUpdate(BonusType::BOOM, 1);
    EXPECT_EQ(s.GetItemCount(BonusType::HEART), 5);
    EXPECT_EQ(s.GetItemCount(BonusType::IMMORTAL), 0);
    EXPECT_EQ(s.GetStorageBonus().size(), 2u);
    EXPECT_EQ(Saved().bonusItems->at(0).count, 5);
    EXPECT_EQ(user().gold, 0);
}

TEST_F(StoreTest, BlindBoxCounters) {
    DatabaseController& s = Start();
    // Box 1 appears twice in one delivery and both amounts count: 2 + 1 = 3.
    s.UpdateBlindBoxData({{1, 2}, {3, 1}, {1, 1}});
    EXPECT_EQ(s.GetBlindBoxByID(1), 3);
    EXPECT_EQ(s.GetBlindBoxByID(3), 1);
    EXPECT_EQ(s.GetBlindBoxByID(2), 0);

    EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), 0);
    s.UpdateBlindBoxPlayAdsCountByID(7);
    s.UpdateBlindBoxPlayAdsCountByID(7);
    EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), 2);
    EXPECT_EQ(Saved().userBlindBoxPlayAds->at(0).count, 2);
    clock.Set(DateTime::FromParts(2026, 3, 11, 9, 0, 0));
    // A play on the next day counts from 0 whether or not the count was asked first.
    s.UpdateBlindBoxPlayAdsCountByID(7);
    EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), 1);
    // This time the count is read first on the new day, and the read alone gives 0. The update
    // above covers the other order.
    clock.Set(DateTime::FromParts(2026, 3, 12, 9, 0, 0));
    EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), 0);
}

// The wall clock jumps while the game runs. After each jump no time-gated reward can be taken a second
// time, none waits longer than its own period (so none is locked for ever), no count goes below zero,
// and the real passing of time opens each of them again.
TEST_F(StoreTest, ClockJumpsNeitherPayTwiceNorLockARewardNorMakeACountNegative) {
    const DateTime afternoon = DateTime::FromParts(2026, 3, 10, 15, 30, 0);
    const DateTime afterMidnight = DateTime::FromParts(2026, 3, 10, 0, 30, 0);
    const DateTime beforeMidnight = DateTime::FromParts(2026, 3, 10, 23, 30, 0);
    // One jump of the clock during play. newDay is false when the clock goes back over midnight:
    // the date differs, but the day's counts must survive or they could be used up twice.
    struct Jump {
        const char* name;
        DateTime from, to;
        bool newDay;  // the calendar day moved on
    } jumps[] = {{"ahead a day", afternoon, afternoon.AddDays(1), true},
                 {"back an hour", afternoon, afternoon.AddSeconds(-3600), false},
                 {"back an hour across midnight", afterMidnight, afterMidnight.AddSeconds(-3600), false},
                 {"ahead an hour across midnight", beforeMidnight, beforeMidnight.AddSeconds(3600), true}};
    for (const Jump& j : jumps) {
        SCOPED_TRACE(j.name);
        clock.Set(j.from);
        Stop();
        RemoveFile();
        DatabaseController& s = Start();
        // Puts every time-gated feature into its used state at the old time: gift collected, tree
        // planted, two plays, kills, a login and a sign-out.
        s.OnlineRewardReceived();
        s.TreeGoldPlant(100, 600);
        s.UpdateBlindBoxPlayAdsCountByID(7);
        s.UpdateBlindBoxPlayAdsCountByID(7);
        s.UpdateKill(40, {{1, 40}});
        s.LoginUpdate();
        s.UpdateLogoutTime();

        clock.Set(j.to);
        // These reads do more than check bounds. After a jump back they restart the waits from the
        // new time, and the later checks at 301 s and 601 s count from that restart.
        EXPECT_LE(s.GetOnlineRewardTime(), 300.0);
        EXPECT_LE(s.GetPlantSeconds(), 600.0);
        EXPECT_GE(s.GetOfflineSeconds(), 0.0);
        EXPECT_GE(s.GetLoginDays(), 0.0);
        EXPECT_GE(s.GetQuestCountToday(true), 0.0);
        EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), j.newDay ? 0 : 2) << "the day's plays still count";
        // Both jumps to a new day are longer than the 300 s wait, so there the gift is rightly
        // ready. After a jump back it must still be waiting.
        if (!j.newDay) {
            EXPECT_GT(s.GetOnlineRewardTime(), 0.0) << "the online gift is not paid twice";
        }

        // Time goes on from the jump: everything opens again in its own time.
        clock.Set(j.to.AddSeconds(301));
        EXPECT_LE(s.GetOnlineRewardTime(), 0.0);
        // One second past the tree's 600 s, just as 301 is one second past the gift's 300 s.
        clock.Set(j.to.AddSeconds(601));
        EXPECT_LE(s.GetPlantSeconds(), 0.0);
        clock.Set(j.to.AddDays(2));
        EXPECT_EQ(s.GetBlindBoxPlayAdsCountByID(7), 0);
        EXPECT_EQ(s.GetQuestCountToday(true), 0.0);
        EXPECT_GE(s.GetLoginDays(), 1.0);
    }
}

TEST_F(StoreTest, LadderPicksForNameTags) {
    DatabaseController& s = Start();
    ASSERT_EQ(s._rank.datas.size(), 500u);
    std::string lastLine = files::ReadAll(RankData::ShippedPath()).value();
    // Takes the text after the last line break, which works because the shipped file does not end
    // with one.
    lastLine = lastLine.substr(lastLine.rfind('\n') + 1);
    // rfind with position 0 tests whether the line starts with the name and a comma. The file
    // lists the ladder from the bottom up, while index 0 in memory is the top.
    EXPECT_EQ(lastLine.rfind(s._rank.datas[0].name + ",", 0), 0u) << "the last line is rank 1";
    EXPECT_EQ(s._rank.datas.back().point, 0);

    // From the last place there is nobody below: the range from 500 to 500 is empty, and the pick
    // falls back to the top entry.
    user().rank = 500;
    RankItem* top = s.GetFakePlayerRandom(false, false);
    EXPECT_EQ(top, &s._rank.datas[0]);
    EXPECT_EQ(top->rankPos, 0);

    struct Case {
        int32_t rank;
        bool isBoss, isBiger;
        int32_t lo, hi;  // index range, hi excluded
    };
    // A boss comes from the hundred above the player's own, so rank 250 gives 100 to 199. Within
    // the first hundred the range starts at the rank itself, and rank 1 starts at 2. For others,
    // the second flag chooses between the places above the rank and those from it downwards.
    const Case cases[] = {
        {120, false, true, 0, 120}, {120, false, false, 120, 500}, {250, true, false, 100, 200},
        {99, true, false, 99, 100}, {50, true, false, 50, 100},    {1, true, false, 2, 100},
    };
    for (const Case& c : cases) {
        user().rank = c.rank;
        std::set<int32_t> seen;
        for (int i = 0; i < 400; ++i) {
            RankItem* item = s.GetFakePlayerRandom(c.isBoss, c.isBiger);
            ASSERT_NE(item, nullptr);
            // The returned pointer refers to an element of the ladder itself, so subtracting the
            // start of the array gives its index. Replacing the ladder makes such pointers
            // invalid.
            int32_t index = static_cast<int32_t>(item - s._rank.datas.data());
            ASSERT_GE(index, c.lo) << c.rank;
            ASSERT_LT(index, c.hi) << c.rank;
            EXPECT_EQ(item->rankPos, index);
            seen.insert(index);
        }
        // Rank 99 leaves index 99 as the one choice; wider ranges must show more than one pick in
        // 400 draws.
        if (c.hi - c.lo > 1) {
            EXPECT_GT(seen.size(), 1u) << c.rank;
        }
    }
    // A ladder shorter than the boss's band keeps the pick on the ladder.
    s._rank = RankData::Parse("a,US,1\nb,US,2\nc,US,3\nd,US,4\ne,US,5\nf,US,6");
    // In a full ladder rank 3 would allow picks up to 99, but here the last index is 5.
    user().rank = 3;
    for (int i = 0; i < 50; ++i) EXPECT_LT(s.GetFakePlayerRandom(true, false)->rankPos, 6);
    s._rank.datas.clear();
    EXPECT_EQ(s.GetFakePlayerRandom(false, false), nullptr);
}

TEST_F(StoreTest, SavePoints) {
    DatabaseController& s = Start();
    s.OnApplicationPause(false);
    EXPECT_FALSE(OnDisk()) << "coming back saves nothing";
    s.OnApplicationPause(true);
    EXPECT_EQ(Saved().lastSignout, "20260310153000");
    clock.Advance(60);
    s.OnApplicationQuit();
    EXPECT_EQ(Saved().lastSignout, "20260310153100");
    clock.Advance(60);
    // Changed behind the store's back so that only the save made by OnDisable can bring 77 to
    // disk.
    user().gold = 77;
    s.OnDisable();
    EXPECT_EQ(Saved().gold, 77);
    EXPECT_EQ(Saved().lastSignout, "20260310153100") << "disabling does not stamp";
    s.UpdateTutorial(3);
    EXPECT_TRUE(OnDisk());
}

TEST_F(StoreTest, ResetAndClearTakeEffectAtTheNextStart) {
    DatabaseController& s = Start();
    s.UpdateGold(900);
    // Empties both files but leaves the session running on its old profile. Every later save of
    // this store has to be held back, or the 900 gold would return.
    s.ResetData();
    EXPECT_EQ(files::ReadAll(UserFile()).value(), "");
    EXPECT_EQ(files::ReadAll(dir.File("dailyquest.dino")).value(), "");
    EXPECT_EQ(user().gold, 900) << "memory untouched";
    s.OnApplicationQuit();
    EXPECT_EQ(files::ReadAll(UserFile()).value(), "") << "the quit save does not undo the reset";
    // Starting again ends the old store first, which is one more chance for it to save. The new
    // one then finds an empty file and begins with a new player.
    Start();
    EXPECT_EQ(user().gold, 0);
    EXPECT_EQ(files::ReadAll(UserFile()).value(), "") << "the reset store saved nothing at its end";

    bool prefsCleared = false;
    // The preferences live outside the store, so clearing them is handed in as a callback; the
    // flag shows that ClearData calls it.
    store->SetClearPreferences([&] { prefsCleared = true; });
    store->UpdateGold(5);
    store->ClearData();
    EXPECT_TRUE(prefsCleared);
    EXPECT_FALSE(std::filesystem::exists(dir.path));
    // Saving now would create the deleted folder's profile anew, so the quit must not write after
    // a clear either.
    store->OnApplicationQuit();
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}
