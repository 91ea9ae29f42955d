// zavrik-tool simulate: N seeded autopilot runs without a window, spread over worker processes, and
// a balance report of them (one HTML page with the charts and tables, and a CSV file per table).
// `--table FILE` plays another tuning table, `--compare A B` plays two on the same seeds and shows
// them side by side.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "BalanceReport.h"
#include "Simulation.h"
#include "ToolCommand.h"
#include "battle/data/GamePlayData.h"
#include "battle/data/GamePlayDataReader.h"
#include "engine/Files.h"

namespace zavrik::tool {
namespace {

namespace fs = std::filesystem;

// Defaults here hold for options left off the command line. The option parser writes into these
// fields directly, so each field's type decides what text is accepted.
struct SimulateArgs {
    int runs = 200;
    uint64_t seed = 1;
    int jobs = 0;  // 0: one per processor
    std::string table;
    std::vector<std::string> compare;
    std::string out = "balance-report";
    double runLimit = 1800;
    float botSkill = 0.85f;
    std::string gnuplot = "gnuplot";
};

// A folder for the runs' profiles and the tables' asset folders, removed with the object.
struct Scratch {
    std::string path;
    // The process id and a random number together keep simulations that run at the same time in
    // separate folders. If the folder cannot be made, create_directories throws and no object
    // exists to clean up.
    Scratch() {
        std::random_device rd;
        path = (fs::temp_directory_path() / fmt::format("zavrik-simulate-{}-{}", ::getpid(), rd())).string();
        fs::create_directories(path);
    }
    // Uses the error_code form of remove_all so that a failed removal does not throw out of a
    // destructor. The forked workers leave through _exit, so they never run this and cannot delete
    // the folder under their siblings.
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The leading carriage return redraws the bar over the previous one, and no newline is printed, so
// the caller has to end the line when the last bar is drawn.
void DrawProgress(int done, int total, double seconds) {
    const int width = 30;
    // Integer division rounds down: 50 of 200 runs gives 50 * 30 / 200 = 7 marks and 23 dashes. A
    // total of zero draws a full bar instead of dividing by zero.
    int filled = total > 0 ? done * width / total : width;
    std::string bar(size_t(filled), '#');
    bar.resize(size_t(width), '-');
    std::fprintf(stderr, "\r[%s] %d/%d runs, %.0f s", bar.c_str(), done, total, seconds);
    std::fflush(stderr);
}

// Returns the exit code: 0 once the report is written, otherwise 1. The steps go from cheap to
// costly, and a report is written only when every run could be played.
int RunSimulate(const SimulateArgs& a) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();

    std::vector<std::string> paths;
    std::vector<std::string> labels;
    // paths and labels run in parallel, and their index is also the index into plan.tables,
    // info.tables and RunRecord::table, so the order must stay the same everywhere. The two labels
    // rely on the parser letting --compare through only with two files.
    if (!a.compare.empty()) {
        paths = a.compare;
        labels = {"A", "B"};
    } else if (!a.table.empty()) {
        paths = {a.table};
        labels = {fs::path(a.table).filename().string()};
    } else {
        paths = {GamePlayData::ShippedPath()};
        labels = {"shipped"};
        if (paths[0].empty()) {
            std::fprintf(stderr, "the shipped tuning table is not found; name one with --table FILE\n");
            return 1;
        }
    }

    // Every table is checked first: a broken one would only fail in every run.
    std::vector<std::unique_ptr<GamePlayData>> datas;
    // The loop does not stop at the first broken table, so with --compare the problems of both are
    // printed before giving up.
    bool broken = false;
    for (const std::string& p : paths) {
        GamePlayDataReadResult r = GamePlayDataReader::ReadFile(p);
        for (const std::string& problem : r.problems) std::fprintf(stderr, "%s\n", problem.c_str());
        broken = broken || !r.ok();
        // Each table sits behind its own pointer because ReportInfo keeps raw pointers to them:
        // the vector may grow without moving the data, but it must live until WriteReport has
        // returned.
        datas.push_back(std::make_unique<GamePlayData>(std::move(r.data)));
    }
    if (broken) {
        std::fprintf(stderr, "the tuning table cannot be played; nothing was simulated\n");
        return 1;
    }

    // Created only after the tables have passed, and removed on each return from here on. It has
    // to outlive RunAll, since the runs keep their profiles in it.
    Scratch scratch;
    SimulationPlan plan;
    plan.runs = a.runs;
    plan.seed = a.seed;
    // hardware_concurrency may return 0 when the count is unknown; the max turns that into one
    // worker.
    plan.jobs = a.jobs > 0 ? a.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    plan.runLimitSeconds = a.runLimit;
    plan.botSkill = a.botSkill;
    plan.scratchDir = scratch.path;
    ReportInfo info;
    for (size_t k = 0; k < paths.size(); ++k) {
        SimulationTable t{labels[k], ""};
        if (a.compare.empty() && a.table.empty()) {
            // The shipped table: the game finds it itself.
        } else {
            // The game reads its table from the asset folders: this one's folder goes first.
            fs::path dir = fs::path(scratch.path) / fmt::format("assets-{}", k);
            // Each table gets a folder of its own, assets-0 and assets-1 for a comparison, because
            // the file name inside is fixed and the second copy would otherwise replace the first.
            fs::create_directories(dir / "data");
            std::string e = files::WriteAtomic((dir / "data" / "gameplay.json").string(),
                                               files::ReadAll(paths[k]).value_or(""));
            if (!e.empty()) {
                std::fprintf(stderr, "%s: cannot be prepared for the runs: %s\n", paths[k].c_str(),
                             e.c_str());
                return 1;
            }
            t.assetDir = dir.string();
        }
        plan.tables.push_back(t);
        info.tables.push_back({labels[k], fs::absolute(paths[k]).string(), datas[k].get()});
    }

    // The bar is drawn only when standard error is a terminal, which keeps carriage returns out of
    // a redirected log.
    const bool bar = ::isatty(2);
    std::vector<RunRecord> records;
    std::string error;
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    // The total counts runs over all tables: 200 runs with --compare show as 0/400.
    if (bar) DrawProgress(0, plan.runs * int(plan.tables.size()), 0);
    bool ok = RunAll(plan, records, error, [&](int done, int total) {
        if (bar) DrawProgress(done, total, seconds());
    });
    if (bar) std::fprintf(stderr, "\n");
    if (!ok) {
        std::fprintf(stderr, "the simulation stopped: %s\n", error.c_str());
        return 1;
    }
    // Counts every failed run but prints only the first five: with 12 failures there are five
    // messages and then the total of 12. The count rises only for records with an error, because
    // && skips the right side for the others.
    int failed = 0;
    for (const RunRecord& r : records)
        if (!r.error.empty() && ++failed <= 5)
            std::fprintf(stderr, "run with seed %llu (table %s) could not be played: %s\n",
                         static_cast<unsigned long long>(r.seed), labels[size_t(r.table)].c_str(),
                         r.error.c_str());
    if (failed > 0) {
        std::fprintf(stderr, "%d run%s could not be played; no report was written\n", failed,
                     failed == 1 ? "" : "s");
        return 1;
    }

    info.runs = plan.runs;
    info.seed = plan.seed;
    // RunAll starts no more workers than there are runs, so the report gets the same bound: 16
    // jobs for 3 runs of one table are reported as 3.
    info.jobs = std::min(plan.jobs, plan.runs * int(plan.tables.size()));
    info.runLimitSeconds = plan.runLimitSeconds;
    // Taken before WriteReport, so the time for drawing the charts is not counted, while checking
    // the tables is.
    info.wallSeconds = seconds();
    ReportFiles files;
    if (!WriteReport(a.out, info, records, a.gnuplot, files, error)) {
        std::fprintf(stderr, "the report cannot be written: %s\n", error.c_str());
        return 1;
    }
    // Notes are only warnings: the report exists and the exit code stays 0.
    for (const std::string& n : files.notes) std::fprintf(stderr, "warning: %s\n", n.c_str());
    std::printf("%zu runs in %.1f s with %d worker%s\n", records.size(), info.wallSeconds, info.jobs,
                info.jobs == 1 ? "" : "s");
    std::printf("report: %s (tables: %zu CSV files in %s)\n", files.html.c_str(), files.csv.size(),
                a.out.c_str());
    return 0;
}

ToolCommandRegistration reg{
    "simulate", "Plays seeded autopilot runs without a window and writes a balance report",
    [](CLI::App& cmd, int& exitCode) {
        // Shared with the callback, because the options keep references to these fields and
        // parsing happens after this lambda has returned.
        auto a = std::make_shared<SimulateArgs>();
        cmd.add_option("--runs", a->runs, "Runs per tuning table (default 200)")
            ->check(CLI::Range(1, 100000));
        cmd.add_option("--seed", a->seed, "Seed of the first run; run i plays seed + i (default 1)");
        // The range rejects 0, so a jobs value of 0 can only mean that the option was left out.
        cmd.add_option("--jobs", a->jobs, "Worker processes (default: one per processor)")
            ->check(CLI::Range(1, 512));
        auto* table = cmd.add_option("--table", a->table, "Play this tuning table instead of the shipped one")
                          ->check(CLI::ExistingFile);
        cmd.add_option("--compare", a->compare, "Play two tuning tables A B on the same seeds, side by side")
            ->expected(2)
            ->check(CLI::ExistingFile)
            ->excludes(table);
        cmd.add_option("--out", a->out, "Folder of the report (default: balance-report)");
        cmd.add_option("--run-limit", a->runLimit, "Game seconds after which a run is stopped (default 1800)")
            ->check(CLI::Range(10.0, 100000.0));
        cmd.add_option("--bot-skill", a->botSkill,
                       "Share of the autopilot's glances that see the danger, 0 to 1 (default 0.85)")
            ->check(CLI::Range(0.0, 1.0));
        cmd.add_option("--gnuplot", a->gnuplot,
                       "The gnuplot program that draws the charts (default: gnuplot)");
        cmd.callback([a, &exitCode] { exitCode = RunSimulate(*a); });
    }};

}  // namespace
}  // namespace zavrik::tool
