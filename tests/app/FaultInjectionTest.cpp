#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "engine/Files.h"
#include "profile/DatabaseController.h"
#include "test_support/TempDir.h"

using namespace zavrik;

namespace {

// Watches the profile's writes of a game and fails the Nth step of one kind (0: none). At the start
// of each write it checks that the file holds what the last write that got through left there.
struct Injector {
    files::WriteStep kind = files::WriteStep::Write;
    int failAt = 0;
    int error = EIO;
    std::string path;

    std::mutex mutex;
    int seen = 0;                    // steps of `kind` among the profile's writes
    std::vector<std::string> texts;  // every text handed to a write
    std::string onDisk;              // what the file must hold after the last finished write
    std::string pending;             // the text under way
    bool failedThisWrite = false, renamed = false;
    std::vector<std::string> faults;
    files::WriteHooks hooks;

    static thread_local bool profileWrite;

    Injector() {
        hooks.before = [this](const std::string& target, std::string_view data) {
            profileWrite = target == path;
            if (!profileWrite) return;
            std::lock_guard lock(mutex);
            Settle();
            std::string now = files::ReadAll(path).value_or("");
            if (now != onDisk)
                faults.push_back("before write " + std::to_string(texts.size() + 1) +
                                 ": the file holds neither the previous nor the new state");
            texts.emplace_back(data);
            pending = std::string(data);
            failedThisWrite = renamed = false;
        };
        hooks.fail = [this](files::WriteStep step) {
            if (!profileWrite) return 0;
            std::lock_guard lock(mutex);
            if (step == files::WriteStep::FolderFsync) renamed = true;
            if (step != kind || ++seen != failAt) return 0;
            failedThisWrite = step != files::WriteStep::FolderFsync;
            return error;
        };
    }
    // The last write's outcome: the new state unless a step before the rename failed.
    void Settle() {
        if (!pending.empty() && !failedThisWrite && !renamed)
            faults.push_back("write " + std::to_string(texts.size()) + " failed with nothing failing it");
        if (!pending.empty() && !failedThisWrite && renamed) onDisk = pending;
        pending.clear();
    }
};
thread_local bool Injector::profileWrite = false;

struct GameResult {
    std::vector<std::string> faults;
    size_t writes = 0;
    double goldAtFailure = -1, goldAtEnd = 0;
    bool failed = false;
};

// A headless autopilot game of `frames` frames on a fresh profile, its writes watched by `injector`.
GameResult PlayWithFaults(Injector& injector, int frames) {
    TempDir dir;
    AppOptions o;
    o.bot = o.headless = true;
    o.seed = 11;
    o.dataDir = dir.path;
    injector.path = dir.File("user.dino");
    files::SetWriteHooks(&injector.hooks);
    GameResult r;
    {
        auto platform = MakeHeadlessPlatform(o);
        GameSession session(o, *platform);
        std::string error;
        EXPECT_TRUE(session.Boot(error)) << error;
        World& w = session.world();
        auto* db = w.Find<DatabaseController>();
        // Every save writes at once, so that the Nth write is the same one in every game (the
        // background writer folds saves together as the machine's load allows).
        if (db) db->SetWriteInBackground(false);
        for (int i = 0; i < frames && db; ++i) {
            w.Step(1.0f / 60);
            std::lock_guard lock(injector.mutex);
            if (injector.seen >= injector.failAt && r.goldAtFailure < 0) r.goldAtFailure = db->_user.gold;
        }
        if (db) {
            db->FlushSaves();
            std::lock_guard lock(injector.mutex);
            injector.Settle();
            r.goldAtEnd = db->_user.gold;
            // Nothing was lost for good: the game's state reached the disk at its next save.
            if (files::ReadAll(injector.path).value_or("") != db->SerializeUser())
                injector.faults.push_back("after the game: the file is not the game's last state");
        }
    }
    files::SetWriteHooks(nullptr);
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        if (files::TempFileOwner(e.path().filename().string()))
            injector.faults.push_back("a temporary file is left: " + e.path().filename().string());
    std::lock_guard lock(injector.mutex);
    r.faults = injector.faults;
    r.writes = injector.texts.size();
    r.failed = injector.failAt > 0 && injector.seen >= injector.failAt;
    return r;
}

}  // namespace

// Each step of the profile's atomic write fails once, early and late in a game: the file on disk is
// always the previous or the new state, nothing is left behind, and the game plays on and saves
// again.
TEST(FaultInjection, AFailedStepOfAProfileWriteLeavesThePreviousOrTheNewStateAndTheGamePlaysOn) {
    constexpr int kFrames = 60 * 40;
    Injector dry;
    GameResult clean = PlayWithFaults(dry, kFrames);
    ASSERT_TRUE(clean.faults.empty()) << clean.faults.front();
    ASSERT_GE(clean.writes, 6u) << "the autopilot's game saves on every coin";
    const int steps = int(clean.writes);

    struct Point {
        files::WriteStep kind;
        int error;
        const char* name;
    } points[] = {{files::WriteStep::Open, EMFILE, "open"},
                  {files::WriteStep::Write, ENOSPC, "write (disk full)"},
                  {files::WriteStep::Fsync, EIO, "fsync"},
                  {files::WriteStep::Rename, EIO, "rename"},
                  {files::WriteStep::FolderFsync, EIO, "folder fsync"}};
    for (const Point& p : points)
        for (int at : {1, steps / 2}) {
            Injector injector;
            injector.kind = p.kind;
            injector.error = p.error;
            injector.failAt = at;
            GameResult r = PlayWithFaults(injector, kFrames);
            SCOPED_TRACE(std::string(p.name) + " failing at write " + std::to_string(at));
            EXPECT_TRUE(r.failed) << "the failure point was reached";
            for (const std::string& f : r.faults) ADD_FAILURE() << f;
            EXPECT_GT(r.writes, size_t(at)) << "the game saved again after the failure";
            EXPECT_GT(r.goldAtEnd, r.goldAtFailure) << "the game played on";
        }
}
