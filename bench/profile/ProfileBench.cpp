// Costs paid during play: every coin pickup saves the whole profile, and the game scene loads and
// checks the tuning table once.

#include <benchmark/benchmark.h>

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

// The whole save of a coin pickup: serialise, write a temporary file, fsync, rename, fsync the folder.
void BM_SaveUserLargeProfile(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "zavrik-bench-profile").string();
    std::filesystem::remove_all(folder);
    FileHelper::SetDataFolder(folder);
    {
        World world;
        auto* store = world.CreateObject("DatabaseController")->AddComponent<DatabaseController>();
        store->SetDeviceCountrySource([] { return std::string("DE"); });
        store->Load();
        store->_user = LargeProfile();
        for (auto _ : state) {
            if (!store->SaveUser()) state.SkipWithError("save failed");
        }
        store->SetEnabled(false);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveUserLargeProfile)->Unit(benchmark::kMicrosecond);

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
