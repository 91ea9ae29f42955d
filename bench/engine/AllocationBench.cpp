// Allocations per frame of the scene the allocation test holds to zero, one path at a time and all
// together ("allocs/frame" in the output), beside the time a frame takes.
#include "test_support/CountingAllocator.h"  // the one file of this executable that includes it

#include <benchmark/benchmark.h>

#include <string>

#include "app/AppContent.h"
#include "app/BattleStart.h"
#include "app/GameBoot.h"
#include "platform/headless/HeadlessRenderer.h"
#include "services/FileHelper.h"
#include "test_support/BootedWorld.h"
#include "test_support/BusyScene.h"
#include "test_support/TempDir.h"

using namespace zavrik;
using zavrik::testing::AllocationCount;
using zavrik::testing::BusyScene;

namespace {

void Report(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}

// One frame of the scene with `parts`; 25 of everything.
void BM_SteadyFrame(benchmark::State& state, unsigned parts) {
    BusyScene scene(parts);
    for (int i = 0; i < 10; ++i) scene.Step();
    const uint64_t start = AllocationCount();
    for (auto _ : state) scene.Step();
    Report(state, AllocationCount() - start);
}
BENCHMARK_CAPTURE(BM_SteadyFrame, pool, BusyScene::kPool)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyFrame, toggles, BusyScene::kToggles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyFrame, contacts, BusyScene::kContacts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyFrame, drawList, BusyScene::kDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyFrame, routinesAndTweens, BusyScene::kMotion)->Unit(benchmark::kMicrosecond);
// The scene has something to destroy for a limited number of frames only.
BENCHMARK_CAPTURE(BM_SteadyFrame, destroying, BusyScene::kDestroy)
    ->Iterations(BusyScene::kDestroyFrames - 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyFrame, everything, BusyScene::kAll)->Unit(benchmark::kMicrosecond);

// An idle frame of the game scene (the field under the main menu): stepped, drawn and sorted.
void BM_GameSceneIdleFrame(benchmark::State& state) {
    zavrik::testing::BootedWorld booted(3);
    if (!booted.Boot()) {
        state.SkipWithError(booted.error.c_str());
        return;
    }
    World& world = booted.world;
    std::string error;
    if (!StartBattleScene(world, *booted.content, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawList list;
    auto frame = [&] {
        world.Step(1.0f / 60);
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
    };
    for (int i = 0; i < 120; ++i) frame();
    const uint64_t start = AllocationCount();
    for (auto _ : state) frame();
    Report(state, AllocationCount() - start);
}
BENCHMARK(BM_GameSceneIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
