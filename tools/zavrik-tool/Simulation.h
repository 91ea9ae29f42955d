#pragma once
// Seeded autopilot runs without a window, for the balance report. Every run starts a game session of
// its own on a fresh profile in a scratch folder, so a run depends only on its seed and its tuning
// table, never on the runs before it or on how the runs are shared among worker processes.
//
// The game keeps one current world per process, so runs in parallel are runs in separate
// processes: RunAll forks `jobs` workers that each play every jobs-th run and send their records
// back through a pipe, one JSON line per run.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zavrik::tool {

// What one run showed.
struct RunRecord {
    int table = 0;  // index into the simulated tables
    uint64_t seed = 0;
    int32_t startLevel = 0;
    int32_t levelReached = 0;
    double kills = 0;
    double runGold = 0;    // gold of the coins picked up during the run
    double totalGold = 0;  // the profile's gold after the end screens (the run's reward included)
    int32_t revives = 0;
    std::string cause;   // "meteor", "boss", "enemy +N" (N levels above the player), "time limit", ...
    double seconds = 0;  // game seconds from the start to the end of the run
    std::array<int32_t, 5> frenzies{};  // frenzies met, by FrenzyType value
    // Game seconds into the run at which each level was first reached; levelSeconds[k] is level
    // startLevel + 1 + k (a breakthrough jump reaches several levels at the same moment).
    std::vector<double> levelSeconds;
    std::string error;  // the run could not be played (the session did not boot, ...)
};

std::string EncodeRecord(const RunRecord& r);
// None when the line is not a record this program wrote.
std::optional<RunRecord> DecodeRecord(const std::string& line);

struct SimulationTable {
    std::string label;     // "A", "B", or the file name
    std::string assetDir;  // an asset folder searched first (holds this table), empty: shipped
};

struct SimulationPlan {
    std::vector<SimulationTable> tables;
    int runs = 200;  // per table
    uint64_t seed = 1;
    int jobs = 1;
    double runLimitSeconds = 1800;  // game seconds after which a run is stopped
    float botSkill = 0.85f;
    std::string scratchDir;  // where the runs keep their profiles (one folder per run, removed after)
};

// Plays one run in this process.
RunRecord PlayRun(const SimulationPlan& plan, int table, uint64_t seed);

// Plays every run of the plan; `progress(done, total)` is called in this process after each record
// that arrives. Records come back ordered by table, then seed. False with `error` when a worker
// could not be started or stopped before sending all of its runs.
bool RunAll(const SimulationPlan& plan, std::vector<RunRecord>& records, std::string& error,
            const std::function<void(int, int)>& progress = {});

}  // namespace zavrik::tool
