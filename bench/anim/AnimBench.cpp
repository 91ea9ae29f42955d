// One frame of 300 animated dinosaurs: advancing their clips, posing the skeletons and building the
// draw list (the target is 4 ms for all of it).

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "anim/ModelInstance.h"
#include "anim/ModelLibrary.h"
#include "engine/Log.h"

namespace {

using namespace zavrik;

// Measures what a frame of 300 animated models costs, as a whole and in two halves. The
// constructor fills models and places in step, so one index serves both; Pose then advances the
// clips and Build redraws the list from their current state. One benchmark times both calls and
// the other two time one each, so a change in the total can be traced to its half.
struct Crowd {
    Sprite sprite{"dino", 1, 0, 0, 1, 1, 64, 64};
    anim::ModelLibrary library;
    std::vector<std::unique_ptr<anim::ModelInstance>> models;
    std::vector<anim::Affine2> places;
    DrawList list;

    explicit Crowd(int count) {
        std::string error;
        // Every name asked for gets the same sprite, which is declared before library and so is
        // destroyed after it.
        if (!library.Load(
                anim::ModelLibrary::DefaultDir(), [this](std::string_view) { return &sprite; }, &error)) {
            log::Error("{}", error);
            return;
        }
        const char* clips[] = {"Run", "Run", "Idle", "Attack"};
        const auto& ids = library.SpeciesIds();
        // With 300 models, i = 49, 99 and so on up to 299 pick the boss, six in all. For the rest
        // the thousands step every 12 models: i = 13 asks for 2000 + ids[13 % ids.size()]. ids
        // must not be empty, or the modulo divides by zero.
        for (int i = 0; i < count; ++i) {
            // Every species, mostly normal, some special looks, every colour variant; a boss now and then.
            const anim::Model* m =
                (i % 50 == 49)
                    ? library.Boss()
                    : library.ForCharacter((1 + (i / 12) % 4) * 1000 + ids[size_t(i) % ids.size()]);
            auto inst = std::make_unique<anim::ModelInstance>(*m);
            inst->SetVariant(i % 3);
            inst->Play(clips[i % 4], true);
            inst->Update(0.013f * float(i));  // spread the phases
            models.push_back(std::move(inst));
            // Twenty to a row: i = 45 lands in column 5 of row 2, at x 135 and y 180.
            places.push_back(anim::Affine2::ModelToScreen({float(i % 20) * 27.0f, 60 + float(i / 20) * 60.0f},
                                                          0.25f, i % 2 == 1));
        }
    }

    void Pose(float dt) {
        for (auto& m : models) m->Update(dt);
    }
    void Build() {
        list.Clear();
        for (size_t i = 0; i < models.size(); ++i) models[i]->Draw(list, places[i], 0, float(i));
        list.Sort();
    }
};

void BM_PoseAndDraw300(benchmark::State& state) {
    Crowd crowd(300);
    for (auto _ : state) {
        crowd.Pose(1.0f / 60);
        crowd.Build();
        benchmark::DoNotOptimize(crowd.list.vertices.data());
    }
    state.counters["vertices"] = double(crowd.list.vertices.size());
    state.counters["commands"] = double(crowd.list.commands.size());
}
BENCHMARK(BM_PoseAndDraw300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Pose300(benchmark::State& state) {
    Crowd crowd(300);
    for (auto _ : state) crowd.Pose(1.0f / 60);
}
BENCHMARK(BM_Pose300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BuildDrawList300(benchmark::State& state) {
    Crowd crowd(300);
    // One step outside the timed loop; each iteration then draws the same poses.
    crowd.Pose(0.1f);
    for (auto _ : state) {
        crowd.Build();
        benchmark::DoNotOptimize(crowd.list.vertices.data());
    }
}
BENCHMARK(BM_BuildDrawList300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
