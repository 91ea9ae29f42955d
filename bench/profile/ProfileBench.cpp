// Costs paid during play: every coin pickup saves the whole profile, and the game scene loads and
// checks the tuning table once.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "battle/data/GamePlayData.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "profile/UserDataJson.h"
#include "services/FileHelper.h"

using namespace zavrik;

namespace {

// A profile far beyond a normal player's: 1,000 kill levels, 200 skins, 50 blind-box records.
// Counts are whole numbers as the game keeps them; the experience bonuses carry fractions.
UserData LargeProfile() {
    UserData u;
    u.gold = 1234567.25;
    u.totalKill = 987654;
    u.rank = 17;
    u.stage = 100;
    u.country = "DE";
    u.lastSignin = u.lastSignout = "20260310153000";
    for (int i = 1; i <= 1000; ++i) u.kills->push_back({i, static_cast<double>((i * 7919) % 50000 + 1)});
    for (int i = 0; i < 200; ++i)
        u.skins->push_back(
            {1001 + i, 1 + i % 4, i % 3 ? 100.0 : 37.5, 12.5 + (i % 10) * 1.5 + i * 0.01, 1 + i % 10, false});
    u.quests = std::vector<UserQuest>{};
    for (int i = 1; i <= 7; ++i) u.quests->push_back({i, "20260310120000"});
    for (int i = 1; i <= 3; ++i) u.questInfo->push_back({i, 17.0 * i, "20260310"});
    for (int i = 1; i <= 5; ++i) u.bonusItems->push_back({i, i * 3});
    for (int i = 1; i <= 50; ++i) u.userBlindBox->push_back({i, static_cast<double>(i * 3)});
    for (int i = 1; i <= 5; ++i) u.userBlindBoxPlayAds->push_back({i, i, "20260310120000"});
    u.onineRewards = std::vector<RewardData>{
        {BonusType::MONEY, 1000}, {BonusType::MONEY, 2000}, {BonusType::HEART, 2}, {BonusType::BOOM, 1}};
    return u;
}

// Saves go where the game's own saves go: a folder beside its per-user data folder, on that file
// system, never the temporary folder (often a RAM disk, where an fsync costs nothing).
// ZAVRIK_BENCH_DATA_DIR names another folder.
std::string SaveFolder() {
    if (const char* dir = std::getenv("ZAVRIK_BENCH_DATA_DIR"); dir && *dir) return dir;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::current_path();
    return (base / ("zavrik-bench-profile-" + std::to_string(::getpid()))).string();
}

// "<folder> (<file system>)", for the report.
std::string FolderLabel(const std::string& folder) {
    struct statfs fs {};
    std::string kind = "unknown file system";
    if (::statfs(folder.c_str(), &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
            case 0x01021994:
                kind = "tmpfs: no real fsync";
                break;
            case 0xEF53:
                kind = "ext4";
                break;
            case 0x58465342:
                kind = "xfs";
                break;
            case 0x9123683E:
                kind = "btrfs";
                break;
            case 0x794C7630:
                kind = "overlayfs";
                break;
            case 0xF2F52010:
                kind = "f2fs";
                break;
            default:
                kind = "file system 0x" + fmt::format("{:x}", static_cast<unsigned long>(fs.f_type));
        }
    }
    return folder + " (" + kind + ")";
}

void BM_SerializeLargeProfile(benchmark::State& state) {
    UserData u = LargeProfile();
    JsonTextWriter writer;
    for (auto _ : state) {
        UserDataJson::Write(u, writer);
        benchmark::DoNotOptimize(writer.Text().data());
    }
    state.counters["bytes"] = static_cast<double>(writer.Text().size());
}
BENCHMARK(BM_SerializeLargeProfile)->Unit(benchmark::kMicrosecond);

// The same with a fraction in every kill count: the slow path of the number rule everywhere.
void BM_SerializeLargeProfileFractional(benchmark::State& state) {
    UserData u = LargeProfile();
    for (UserKill& k : *u.kills) k.kill += 0.37;
    JsonTextWriter writer;
    for (auto _ : state) {
        UserDataJson::Write(u, writer);
        benchmark::DoNotOptimize(writer.Text().data());
    }
}
BENCHMARK(BM_SerializeLargeProfileFractional)->Unit(benchmark::kMicrosecond);

// Saves of the large profile by a store in its own world, in the save folder: in the foreground
// (serialise, write a temporary file, fsync, rename, fsync the folder: what a coin pickup cost
// before) or handed to the background writer (what the frame pays in the game).
void SaveLargeProfile(benchmark::State& state, bool inBackground) {
    std::string folder = SaveFolder();
    std::filesystem::remove_all(folder);
    {
        World world;
        FileHelper::SetDataFolder(folder);
        state.SetLabel(FolderLabel(folder));
        auto* store = world.CreateObject("DatabaseController")->AddComponent<DatabaseController>();
        store->SetDeviceCountrySource([] { return std::string("DE"); });
        store->Load();
        store->_user = LargeProfile();
        store->SetWriteInBackground(inBackground);
        for (auto _ : state) {
            if (!store->SaveUser()) state.SkipWithError("save failed");
        }
        // After the timed loop: what was handed over reaches the disk.
        if (!store->FlushSaves()) state.SkipWithError("a background save failed");
        store->SetEnabled(false);
    }
    std::filesystem::remove_all(folder);
}

void BM_SaveUserLargeProfile(benchmark::State& state) {
    SaveLargeProfile(state, false);
}
BENCHMARK(BM_SaveUserLargeProfile)->Unit(benchmark::kMicrosecond);

// The writer coalesces what arrives while it writes.
void BM_SaveUserLargeProfileInBackground(benchmark::State& state) {
    SaveLargeProfile(state, true);
}
BENCHMARK(BM_SaveUserLargeProfileInBackground)->Unit(benchmark::kMicrosecond);

// The floor under that save: the same number of bytes through the bare system calls of a durable
// replace (temporary file, write, fsync, rename, fsync of the folder), in the same folder.
void BM_DurableReplaceFloor(benchmark::State& state) {
    const std::string text = UserDataJson::Write(LargeProfile());
    const std::filesystem::path folder = SaveFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    state.SetLabel(FolderLabel(folder.string()));
    const std::string target = (folder / "user.dino").string();
    const std::string tmp = (folder / ".user.dino.tmp").string();
    for (auto _ : state) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dfd >= 0 && ::fsync(dfd) == 0;
        if (dfd >= 0) ::close(dfd);
        if (!ok) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DurableReplaceFloor)->Unit(benchmark::kMicrosecond);

void BM_ReadLargeProfile(benchmark::State& state) {
    std::string text = UserDataJson::Write(LargeProfile());
    for (auto _ : state) {
        ProfileReadResult r = UserDataJson::Read(text);
        benchmark::DoNotOptimize(r.user);
    }
}
BENCHMARK(BM_ReadLargeProfile)->Unit(benchmark::kMicrosecond);

// Reading, parsing and checking the shipped tuning table.
void BM_LoadShippedTuningTable(benchmark::State& state) {
    for (auto _ : state) {
        GamePlayData d = GamePlayData::LoadShipped();
        benchmark::DoNotOptimize(d.dataChars.data());
    }
}
BENCHMARK(BM_LoadShippedTuningTable)->Unit(benchmark::kMicrosecond);

}  // namespace
