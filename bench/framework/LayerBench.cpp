// Cost of the screen framework per frame: drawing a stack of layers into the draw list, raycasting
// a pointer press through them, and opening and closing a cached popup.

#include <benchmark/benchmark.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/LPopup.h"
#include "framework/NimbLayerController.h"
#include "ui/EventSystem.h"

using namespace zavrik;

namespace {

struct Scene {
    World world;
    NimbLayerController* controller = nullptr;
    Scene() {
        world.camera().screenSize = {1080, 1920};
        RegisterFrameworkTemplates();
        controller = NimbLayerController::Create();
        world.Step(1.0f / 60);
        for (int i = 0; i < 4; ++i)
            LPopup::OpenPopup("Title", "Message " + std::to_string(i), "OK", "Cancel", nullptr, true, false);
        for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
    }
};

void BM_DrawLayerStack(benchmark::State& state) {
    Scene s;
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        s.world.BuildDrawList(list);
        list.Sort();
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_DrawLayerStack);

void BM_RaycastPress(benchmark::State& state) {
    Scene s;
    EventSystem* es = EventSystem::Get(s.world);
    for (auto _ : state) benchmark::DoNotOptimize(es->RaycastTop({540, 1100}));
}
BENCHMARK(BM_RaycastPress);

void BM_OpenAndCloseCachedPopup(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        LPopup* p = LPopup::OpenPopup("Title", "Again", "OK", "", nullptr, true, false);
        s.controller->HideLayer(p);
        s.world.Step(0.25f);  // the close clip ends and the popup is cached
    }
}
BENCHMARK(BM_OpenAndCloseCachedPopup);

}  // namespace
