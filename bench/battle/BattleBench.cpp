// One frame of a live battle: contacts, the run controller, the actors and their models, pickups
// and the draw list, with a crowd of enemies on the field.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "anim/ModelLibrary.h"
#include "battle/GamePlayController.h"
#include "battle/GamePlaySceneBuilder.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "profile/DatabaseController.h"
#include "services/FileHelper.h"

namespace {

using namespace zavrik;

void BM_BattleFrame(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / "zavrik-bench-battle";
    std::filesystem::create_directories(folder);
    Sprite sprite{"dino", 1, 0, 0, 1, 1, 64, 64};
    anim::ModelLibrary library;
    std::string error;
    if (!library.Load(
            anim::ModelLibrary::DefaultDir(), [&](std::string_view) { return &sprite; }, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        World world(9);
        FileHelper::SetDataFolder(folder.string());
        world.Emplace<GamePlayData>(GamePlayData::LoadShipped(world.resources()));
        world.Provide<anim::ModelLibrary>(&library);
        auto* db = world.CreateObject("Services")->AddComponent<DatabaseController>();
        db->SetGamePlayData(&world.Get<GamePlayData>());
        db->Load();
        GamePlayController* gc = BuildGamePlayScene(world, error);
        if (!gc) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Into the run, then a crowd of enemies that stay on the field (barely moving, away from the
        // player) besides the regular spawns.
        for (int i = 0; i < 10 && !gc->Ready(); ++i) world.Step(1.0f / 60);
        gc->PrepareGame(false);
        gc->AnswerPrompt(true);
        gc->PlayerImmortal(1e9f);
        for (int i = 0; i < int(state.range(0)); ++i) {
            float x = -5.0f + 10.0f * float(i % 8) / 7.0f, z = 3.0f + 5.0f * float(i / 8) / 5.0f;
            gc->SpwamEnemy({x, 0, z}, {x, 0, 1000}, 0.0001f);
        }
        DrawList list;
        for (auto _ : state) {
            world.Step(1.0f / 60);
            list.Clear();
            world.BuildDrawList(list);
            list.Sort();
            benchmark::DoNotOptimize(list.commands.data());
        }
        state.counters["enemies"] = double(gc->enemies.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BattleFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
