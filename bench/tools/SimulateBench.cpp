// The balance report's runs: 200 seeded autopilot runs of the shipped table (what `zavrik-tool
// simulate` plays by default), on one worker and on one worker per processor. The target: under a
// minute with every processor. Each iteration is one whole simulation, so a few are enough:
//     build/release/bench/tools/bench_simulate --benchmark_repetitions=3
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Simulation.h"
#include "engine/Log.h"

namespace {

using namespace zavrik;

void BM_Simulate200Runs(benchmark::State& state) {
    log::SetConsoleLevel(log::Level::Error);
    auto scratch =
        std::filesystem::temp_directory_path() / ("zavrik-bench-simulate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    tool::SimulationPlan plan;
    plan.tables = {{"shipped", ""}};
    plan.runs = 200;
    plan.jobs = int(state.range(0));
    plan.scratchDir = scratch.string();
    for (auto _ : state) {
        std::vector<tool::RunRecord> records;
        std::string error;
        if (!tool::RunAll(plan, records, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["runs"] = 200;
    std::filesystem::remove_all(scratch);
}

int Processors() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

BENCHMARK(BM_Simulate200Runs)
    ->Arg(1)
    ->Arg(Processors())
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
