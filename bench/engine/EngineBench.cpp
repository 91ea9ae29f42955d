// One frame of the engine's per-frame services under load.
#include <benchmark/benchmark.h>

#include "engine/World.h"
#include "services/NimbObjectPoolManager.h"

using namespace zavrik;

namespace {

struct Host : Behaviour {};

Routine LongWait() {
    co_await WaitSeconds(1e9f);
}

// 10,000 routines all waiting on game time: one frame of the world.
void BM_Frame10kWaitingRoutines(benchmark::State& state) {
    World world;
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    for (int i = 0; i < 10000; ++i) host->StartCoroutine(LongWait());
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["routines"] = double(world.routines().Count());
}
BENCHMARK(BM_Frame10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

// 10,000 running move tweens on 10,000 objects: one frame of the world.
void BM_Frame10kTweens(benchmark::State& state) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    for (int i = 0; i < 10000; ++i) {
        GameObject* g = world.CreateObject("t", parent);
        world.tweens().MoveLocal(g, {float(i), 0, 5}, 1e6f).SetEase(Ease::InOutSine);
    }
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["tweens"] = double(world.tweens().ActiveCount());
}
BENCHMARK(BM_Frame10kTweens)->Unit(benchmark::kMicrosecond);

// Borrow one copy from a pool of 256 and give it back.
void BM_PoolBorrowGiveBack(benchmark::State& state) {
    World world;
    GameObject* templ = world.CreateObject("Coin");
    templ->AddComponent<NimbObjectPoolItem>();
    templ->SetActive(false);
    auto* pool = world.CreateObject("pool")->AddComponent<NimbObjectPoolManager>();
    pool->templateObject = templ;
    pool->amountFirst = 256;
    pool->Init();
    // Lend out half so a borrow has to look past the used copies.
    for (int i = 0; i < 128; ++i) pool->BorrowObject();
    for (auto _ : state) {
        GameObject* g = pool->BorrowObject();
        g->SetActive(true);
        pool->GiveBackObject(g);
    }
}
BENCHMARK(BM_PoolBorrowGiveBack)->Unit(benchmark::kNanosecond);

}  // namespace
