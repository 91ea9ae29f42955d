// The battle's frame costs: one frame of a live battle (contacts, the run controller, the actors and
// their models, pickups, tweens) with a crowd on the field, the posing and draw list of that crowd,
// and a whole headless autopilot run with its frames per second and its steady-frame allocations.
#include "test_support/CountingAllocator.h"  // the one file of this benchmark that includes it

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "anim/ModelLibrary.h"
#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "battle/GamePlaySceneBuilder.h"
#include "battle/Pickups.h"
#include "engine/Render.h"
#include "profile/DatabaseController.h"
#include "services/FileHelper.h"
#include "services/NimbObjectPoolManager.h"

namespace {

using namespace zavrik;

constexpr float kDt = 1.0f / 60;

// A run in progress with `enemies` enemies, `coins` coins and `meals` experience pickups on the
// field, all staying put: the enemies crawl away from the player, the coins never time out, the
// meals lie out of its reach. The regular spawn is stopped so the count holds.
struct Crowd {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "zavrik-bench-battle";
    Sprite sprite{"dino", 1, 0, 0, 1, 1, 64, 64};
    anim::ModelLibrary library;
    std::unique_ptr<World> world;
    GamePlayController* gc = nullptr;
    std::string error;

    Crowd(int enemies, int coins, int meals) {
        std::filesystem::create_directories(folder);
        if (!library.Load(
                anim::ModelLibrary::DefaultDir(), [&](std::string_view) { return &sprite; }, &error))
            return;
        world = std::make_unique<World>(9);
        World& w = *world;
        w.camera().screenSize = {540, 960};
        FileHelper::SetDataFolder(folder.string());
        w.Emplace<GamePlayData>(GamePlayData::LoadShipped(w.resources()));
        w.Provide<anim::ModelLibrary>(&library);
        auto* db = w.CreateObject("Services")->AddComponent<DatabaseController>();
        db->SetGamePlayData(&w.Get<GamePlayData>());
        db->Load();
        gc = BuildGamePlayScene(w, error);
        if (!gc) return;
        for (int i = 0; i < 10 && !gc->Ready(); ++i) w.Step(kDt);
        gc->PrepareGame(false);
        gc->AnswerPrompt(true);
        gc->PlayerImmortal(1e9f);
        gc->StopSpwan();
        // Enemies in rows over the upper part of the safe field, coins and meals over the lower part.
        const Vec2 xs = gc->layout.xSafeBorder, zs = gc->layout.ySafeBorder;
        auto spot = [&](int i, int n, float from, float to) {  // from, to: fractions of the depth
            const int cols = 16, rows = (n + cols - 1) / cols;
            float u = float(i % cols) / float(cols - 1), v = float(i / cols) / float(std::max(1, rows - 1));
            float x = xs.x + 0.5f + (xs.y - xs.x - 1) * u;
            float z = zs.x + (zs.y - zs.x) * (from + (to - from) * v);
            return Vec3{x, 0, z};
        };
        for (int i = 0; i < enemies; ++i) {
            Vec3 p = spot(i, enemies, 0.62f, 0.95f);
            gc->SpwamEnemy(p, {p.x, 0, 1000}, 0.0001f);
        }
        for (int i = 0; i < coins; ++i) gc->DropCoin(1, spot(i, coins, 0.05f, 0.2f));
        for (NimbObjectPoolItem* item : gc->_goldPool->pool)
            if (item->isUsing) item->gameObject()->GetComponent<GoldItem>()->timeHide = 1e9f;
        for (int i = 0; i < meals; ++i) {
            Vec3 p = spot(i, meals, 0.25f, 0.35f);
            gc->CreateExpDrop(p, p, 1);
        }
        for (int i = 0; i < 60; ++i) w.Step(kDt);  // the meals have landed, the models play
    }
    ~Crowd() {
        world.reset();
        std::filesystem::remove_all(folder);
    }
    size_t Live() const {
        auto using_ = [](NimbObjectPoolManager* p) {
            size_t n = 0;
            for (NimbObjectPoolItem* i : p->pool) n += i->isUsing && i->gameObject()->activeInHierarchy();
            return n;
        };
        return gc->enemies.size() + using_(gc->_goldPool) + using_(gc->expPool);
    }
};

// Args: enemies, coins, meals.
void BM_BattleFrame(benchmark::State& state) {
    Crowd crowd(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    if (!crowd.gc) {
        state.SkipWithError(crowd.error.c_str());
        return;
    }
    const size_t live = crowd.Live();
    for (auto _ : state) crowd.world->Step(kDt);
    state.counters["entities"] = double(live);
    state.counters["still live"] = double(crowd.Live());
}
BENCHMARK(BM_BattleFrame)
    ->Args({12, 0, 0})
    ->Args({42, 0, 0})
    ->Args({200, 60, 40})
    ->Unit(benchmark::kMicrosecond);

// What the drawn frame adds on a 540x960 screen: posing every model and building the sorted draw
// list (the headless renderer's part: nothing is rasterised).
void BM_BattleDrawList(benchmark::State& state) {
    Crowd crowd(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    if (!crowd.gc) {
        state.SkipWithError(crowd.error.c_str());
        return;
    }
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        crowd.world->BuildDrawList(list);
        list.Sort();
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["entities"] = double(crowd.Live());
    state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_BattleDrawList)->Args({200, 60, 40})->Unit(benchmark::kMicrosecond);

// A whole autopilot run as `zavrik --bot --headless` plays it, without drawing. Reports the run's
// frames per second and the allocations per frame of its steady part: from two seconds into the
// run to the end of its last second of play.
void BM_BotRunHeadless(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / "zavrik-bench-botrun";
    int64_t frames = 0, steadyFrames = 0;
    uint64_t steadyAllocs = 0;
    uint64_t seed = 3;
    std::vector<uint64_t> allocs;  // allocation count after each frame
    allocs.reserve(60 * 60 * 30);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        AppOptions o;
        o.headless = true;
        o.bot = true;
        o.seed = seed++;
        o.dataDir = folder.string();
        auto platform = MakeHeadlessPlatform(o);
        auto session = std::make_unique<GameSession>(o, *platform);
        std::string error;
        if (!session->Boot(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        World& w = session->world();
        auto* bot = w.FindObjectOfType<BattleAutopilot>();
        auto* gc = w.Find<GamePlayController>();
        allocs.clear();
        int64_t first = -1, last = -1;  // the first and last frames of play
        state.ResumeTiming();
        while (!bot->finished() && w.time().time < 1800 && allocs.size() < allocs.capacity()) {
            w.Step(kDt);
            allocs.push_back(zavrik::testing::ThisThreadAllocationCount());  // the game thread's
            if (gc->isPlaying) {
                if (first < 0) first = int64_t(allocs.size());
                last = int64_t(allocs.size());
            }
        }
        state.PauseTiming();
        frames += int64_t(allocs.size());
        const int64_t from = first + 120, to = last - 60;
        if (first >= 0 && to > from) {
            steadyFrames += to - from;
            steadyAllocs += allocs[size_t(to)] - allocs[size_t(from)];
        }
        session.reset();
        platform.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["frames/run"] = double(frames) / double(state.iterations());
    state.counters["allocs/frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : -1;
}
BENCHMARK(BM_BotRunHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
