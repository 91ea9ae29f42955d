// Resident memory of the whole game process showing the splash: the game is started as a child
// under the current display (Xvfb), draws 120 frames, writes a screenshot and quits. Reported as
// counters: `resident_MB` is what the game logs at exit (VmRSS), `peak_MB` the high-water mark the
// kernel reports for the child (getrusage; it counts a little differently from VmRSS).
// Time per iteration is start-up plus two seconds of frames and means little.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
    bool ok = false;
    double residentMb = 0, peakMb = 0;
    std::string output;
};

// Runs the game with `args`, collecting what it prints and its peak resident size.
Run RunGame(const std::vector<std::string>& args) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string exe = ZAVRIK_APP_PATH;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    auto at = run.output.find("resident memory ");
    if (at != std::string::npos) run.residentMb = std::atof(run.output.c_str() + at + 16);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.residentMb > 0;
    return run;
}

void BM_GameResidentMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("zavrik-membench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> args = {"--screenshot", (dir / "game.png").string(), "--frames", "120",
                                     "--data-dir",   (dir / "data").string()};
    if (state.range(0) != 0) args.push_back("--software-renderer");
    double resident = 0, peak = 0;
    for (auto _ : state) {
        Run run = RunGame(args);
        if (!run.ok) {
            state.SkipWithError(("the game did not run: " + run.output.substr(0, 400)).c_str());
            break;
        }
        resident = run.residentMb;
        peak = run.peakMb;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["resident_MB"] = resident;
    state.counters["peak_MB"] = peak;
    state.SetLabel(state.range(0) != 0 ? "software" : "gpu");
}
BENCHMARK(BM_GameResidentMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
