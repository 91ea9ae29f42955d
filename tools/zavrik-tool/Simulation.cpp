/*
 * Plays seeded games with the autopilot and gathers one record per run, spread over forked worker
 * processes. RunAll lists the runs as tasks, gives each worker a pipe and a fixed share of the
 * list, then polls the pipes until each one is closed. A worker plays its share through PlayRun
 * and sends each result as one line of JSON, which the parent decodes, counts and finally sorts. A
 * worker that delivers fewer records than its share makes the whole simulation fail, as does an
 * interrupt, which a signal handler passes to the poll loop through a flag.
 */
#include "Simulation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "app/GameSession.h"
#include "battle/BattleAutopilot.h"
#include "battle/GamePlayController.h"
#include "engine/Log.h"
#include "profile/DatabaseController.h"

namespace zavrik::tool {
namespace {

// "enemy Lv.9" for a player of level 7 becomes "enemy +2": how much stronger the killer was says
// more about the balance than its level alone.
std::string CauseOf(const std::string& cause, int32_t playerLevel) {
    const std::string prefix = "enemy Lv.";
    if (cause.rfind(prefix, 0) != 0) return cause;
    try {
        // stoi throws when no number follows the prefix or it does not fit an int; the cause is
        // then returned unchanged.
        int level = std::stoi(cause.substr(prefix.size()));
        return fmt::format("enemy +{}", level - playerLevel);
    } catch (const std::exception&) {
        return cause;
    }
}

// A write to a pipe may take only part of the text or be broken off by a signal, so the loop
// carries on from the bytes already taken. False means that the rest could not be sent.
bool WriteAllTo(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

constexpr int kAfterEndFrames = 180;

// Set by an interrupt (Ctrl-C) or a termination request while the workers run.
volatile sig_atomic_t g_stop = 0;
// Only sets the flag, since little else is allowed inside a signal handler. The poll loop in
// RunAll does the actual stopping.
void OnStopSignal(int) {
    g_stop = 1;
}

// Interrupts and termination requests end the simulation in order while this object lives: the
// workers are stopped and the scratch folder goes with its owner.
struct StopSignals {
    struct sigaction oldInt {
    }, oldTerm{};
    StopSignals() {
        // Cleared before the handlers go in, so a signal from an earlier simulation does not stop
        // this one at once.
        g_stop = 0;
        // Zeroed, so SA_RESTART is not set and an interrupted system call may return EINTR. The
        // loops around read, write and poll handle that.
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt);
        sigaction(SIGTERM, &sa, &oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }
};

struct Task {
    int table;
    uint64_t seed;
};

// One worker's share: every jobs-th task, starting at its own index.
void WorkerMain(const SimulationPlan& plan, const std::vector<Task>& tasks, int index, int jobs, int fd) {
    // The runs' own warnings would scribble over the parent's progress bar.
    log::SetConsoleLevel(log::Level::Error);
    // With 5 tasks and 2 jobs, worker 0 plays tasks 0, 2 and 4 and worker 1 plays 1 and 3. RunAll
    // counts its expected records with the same stride, so the two must change together.
    for (size_t i = size_t(index); i < tasks.size(); i += size_t(jobs)) {
        RunRecord r = PlayRun(plan, tasks[i].table, tasks[i].seed);
        // The newline marks the end of a record for the parent. When the pipe no longer takes data
        // nobody would see further results, so the worker stops playing.
        if (!WriteAllTo(fd, EncodeRecord(r) + "\n")) break;
    }
}

// The parent's view of one child. An fd of -1 means the pipe is closed and, for a worker that was
// started, that the process has been waited for; the poll loop skips such entries.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // the start of a line not yet complete
    int expected = 0;
    int received = 0;
};

// Turns a waitpid status into the middle of a sentence, as in "worker 2 was stopped by signal 9
// (Killed) after 3 of its 100 runs".
std::string DescribeExit(int status) {
    if (WIFSIGNALED(status))
        return fmt::format("was stopped by signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
    if (WIFEXITED(status)) return fmt::format("ended with exit code {}", WEXITSTATUS(status));
    return "ended";
}

}  // namespace

// The keys must match those in DecodeRecord, which requires all of them. dump() without an indent
// puts everything on one line and escapes newlines inside strings, so a multi-line error text
// cannot split a record.
std::string EncodeRecord(const RunRecord& r) {
    nlohmann::json j = {{"table", r.table},
                        {"seed", r.seed},
                        {"startLevel", r.startLevel},
                        {"levelReached", r.levelReached},
                        {"kills", r.kills},
                        {"runGold", r.runGold},
                        {"totalGold", r.totalGold},
                        {"revives", r.revives},
                        {"cause", r.cause},
                        {"seconds", r.seconds},
                        {"frenzies", r.frenzies},
                        {"levelSeconds", r.levelSeconds},
                        {"error", r.error}};
    return j.dump();
}

std::optional<RunRecord> DecodeRecord(const std::string& line) {
    try {
        // Malformed JSON, a missing key and a value of the wrong type all throw, and all end in
        // the same empty result; keys that are not asked for are ignored.
        nlohmann::json j = nlohmann::json::parse(line);
        RunRecord r;
        r.table = j.at("table").get<int>();
        r.seed = j.at("seed").get<uint64_t>();
        r.startLevel = j.at("startLevel").get<int32_t>();
        r.levelReached = j.at("levelReached").get<int32_t>();
        r.kills = j.at("kills").get<double>();
        r.runGold = j.at("runGold").get<double>();
        r.totalGold = j.at("totalGold").get<double>();
        r.revives = j.at("revives").get<int32_t>();
        r.cause = j.at("cause").get<std::string>();
        r.seconds = j.at("seconds").get<double>();
        r.frenzies = j.at("frenzies").get<std::array<int32_t, 5>>();
        r.levelSeconds = j.at("levelSeconds").get<std::vector<double>>();
        r.error = j.at("error").get<std::string>();
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A run that cannot be played still returns a record, with its table and seed set and the reason
// in error, so the parent's count of records stays right.
RunRecord PlayRun(const SimulationPlan& plan, int table, uint64_t seed) {
    RunRecord rec;
    rec.table = table;
    rec.seed = seed;

    AppOptions o;
    o.headless = true;
    o.bot = true;
    o.mute = true;
    o.seed = seed;
    o.botSkill = plan.botSkill;
    // Table and seed together name the folder, for example run-1-42, so workers playing the same
    // seed on two tables do not share a profile.
    o.dataDir = (std::filesystem::path(plan.scratchDir) / fmt::format("run-{}-{}", table, seed)).string();
    const std::string& assets = plan.tables.at(size_t(table)).assetDir;
    if (!assets.empty()) o.assetDirs = {assets};
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);

    {
        // The block ends the session before its profile folder is removed below. The session holds
        // a reference to the platform, so it is declared second and destroyed first.
        auto platform = MakeHeadlessPlatform(o);
        GameSession session(o, *platform);
        std::string error;
        if (!session.Boot(error)) {
            rec.error = error;
        } else {
            World& w = session.world();
            auto* bot = w.FindObjectOfType<BattleAutopilot>();
            auto* gc = w.Find<GamePlayController>();
            if (!bot || !gc) {
                rec.error = "the battle did not start";
            } else {
                // Frames, not game time, bound the loop as well: a run held at time scale 0 (a
                // question nobody answers) must end too.
                const int64_t frameLimit = int64_t((plan.runLimitSeconds + 120) * 60) * 2;
                bool started = false;  // the run is on (after the lucky spin)
                double start = 0;
                int32_t lastLevel = 0;
                // Ends when the autopilot is finished, when the frame limit is hit, or by the
                // break on game time. For a run limit of 1800 seconds the frame limit is (1800 +
                // 120) * 60 * 2 = 230400 frames.
                while (!bot->finished() && w.time().frameCount < frameLimit) {
                    w.Step(1.0f / 60);
                    if (!started && gc->isPlaying) {
                        started = true;
                        // Game time spent before play begins is left out of both the level times
                        // and the run limit.
                        start = w.time().time;
                        rec.startLevel = gc->level;
                        lastLevel = gc->level;
                    }
                    if (!started) continue;
                    // Adds one entry per level gained: a jump from 3 to 6 within one step adds the
                    // same time three times, for levels 4, 5 and 6. This keeps the index in step
                    // with the level.
                    for (; lastLevel < gc->level; ++lastLevel)
                        rec.levelSeconds.push_back(w.time().time - start);
                    // Checked only while the game is being played, so a run that has already ended
                    // still gets through its end screens.
                    if (gc->isPlaying && w.time().time - start > plan.runLimitSeconds) break;
                }
                // The end screen's button was pressed; its reward lands a few frames later.
                if (bot->finished())
                    for (int f = 0; f < kAfterEndFrames; ++f) w.Step(1.0f / 60);
                // No result yet means that the loop was cut short by a limit. EndGame is then
                // called so that there can be a result to read, which is why the result is fetched
                // after it; if there is still none, the zeros of an empty RunResult are recorded.
                bool limited = !gc->lastResult();
                if (limited) gc->EndGame();
                RunResult r = gc->lastResult().value_or(RunResult{});
                // levelSeconds counts from the level seen at the start; the result's agrees.
                if (!started) rec.startLevel = r.startLevel;
                rec.levelReached = r.levelReached;
                rec.kills = r.kills;
                rec.runGold = r.gold;
                rec.revives = r.revives;
                rec.seconds = r.seconds;
                // The level at the end is used for the comparison, not the one at the start: a
                // level 9 killer of a player who went from 3 to 7 gives "enemy +2".
                rec.cause = limited ? "time limit" : CauseOf(r.cause, r.levelReached);
                for (size_t k = 0; k < rec.frenzies.size(); ++k) rec.frenzies[k] = gc->frenzyCounts[k];
                // Read after the extra frames above, so that the reward is already in the profile,
                // and inside the block, while the world still exists.
                if (auto* db = w.Find<DatabaseController>()) rec.totalGold = db->_user.gold;
            }
        }
    }
    // Removed after each run rather than at the end, so the scratch folder does not grow with the
    // number of runs. A failed removal does not spoil the record.
    std::filesystem::remove_all(o.dataDir, ec);
    return rec;
}

bool RunAll(const SimulationPlan& plan, std::vector<RunRecord>& records, std::string& error,
            const std::function<void(int, int)>& progress) {
    // Each table gets the same seeds, which makes a comparison fair: with 200 runs from seed 1,
    // tasks 0 to 199 are table 0 and tasks 200 to 399 are table 1, both with seeds 1 to 200.
    std::vector<Task> tasks;
    for (int t = 0; t < int(plan.tables.size()); ++t)
        for (int i = 0; i < plan.runs; ++i) tasks.push_back({t, plan.seed + uint64_t(i)});
    const int total = int(tasks.size());
    // At least one worker and no more than there are tasks. The inner max keeps the upper bound
    // from falling below the lower one when the task list is empty.
    const int jobs = std::clamp(plan.jobs, 1, std::max(1, total));

    // Installed before the first fork, so an interrupt during start-up is also remembered; the old
    // handlers come back on return.
    StopSignals signals;
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = fmt::format("cannot start a worker: {}", std::strerror(errno));
            break;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            error = fmt::format("cannot start a worker: {}", std::strerror(errno));
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            // A worker simply ends on an interrupt; the parent cleans up.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::close(fds[0]);
            // The child inherits the read ends of the workers started before it. Left open, they
            // would keep an earlier worker's writes from failing once the parent is gone.
            for (int j = 0; j < k; ++j) ::close(workers[size_t(j)].fd);
            // The child must end in _exit, not return: returning would run the caller's
            // destructors in the child and delete the scratch folder that the other workers still
            // use.
            WorkerMain(plan, tasks, k, jobs, fds[1]);
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        Worker& w = workers[size_t(k)];
        w.pid = pid;
        w.fd = fds[0];
        // Counts the tasks k, k + jobs, k + 2 * jobs and so on: of 5 tasks with 2 jobs, worker 0
        // owes 3 records and worker 1 owes 2.
        for (int i = k; i < total; i += jobs) ++w.expected;
    }
    // The string is never cleared in this function, so callers must pass it in empty; text left in
    // it would count as a failed start.
    if (!error.empty()) {
        // Nothing half-done is left running.
        for (Worker& w : workers)
            if (w.pid > 0) {
                ::kill(w.pid, SIGKILL);
                ::waitpid(w.pid, nullptr, 0);
                ::close(w.fd);
            }
        return false;
    }

    int done = 0;
    int open = jobs;
    while (open > 0) {
        std::vector<pollfd> fds;
        // Maps a position in fds back to its worker, because closed workers are left out: once
        // worker 0 is done, fds[0] belongs to worker 1.
        std::vector<size_t> which;
        for (size_t k = 0; k < workers.size(); ++k)
            if (workers[k].fd >= 0) {
                fds.push_back({workers[k].fd, POLLIN, 0});
                which.push_back(k);
            }
        // Kills, reaps and closes each worker still open, so no process keeps writing into the
        // scratch folder when the caller removes it.
        auto stopAll = [&workers] {
            for (Worker& w : workers)
                if (w.fd >= 0) {
                    ::kill(w.pid, SIGKILL);
                    ::waitpid(w.pid, nullptr, 0);
                    ::close(w.fd);
                    w.fd = -1;
                }
        };
        if (g_stop) {
            error = "interrupted";
            stopAll();
            break;
        }
        // A bounded wait, so an interrupt is seen even while no worker reports.
        if (::poll(fds.data(), fds.size(), 500) < 0) {
            // A signal broke off the wait; going round again checks the stop flag before polling
            // anew.
            if (errno == EINTR) continue;
            error = fmt::format("waiting for the workers failed: {}", std::strerror(errno));
            stopAll();
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A hang-up can arrive while records are still in the pipe, so it is handled by
            // reading on, and only a read that returns nothing closes the worker.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = workers[which[i]];
            char buf[65536];
            // One read per worker and round: poll has reported this pipe ready, but a second read
            // could block and hold up the others.
            ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                // A read may end in the middle of a line or hold several. Complete lines are cut
                // off the front, and the remainder waits here for the next read.
                w.pending.append(buf, size_t(n));
                size_t nl;
                while ((nl = w.pending.find('\n')) != std::string::npos) {
                    std::string line = w.pending.substr(0, nl);
                    w.pending.erase(0, nl + 1);
                    // A line that does not decode is dropped without being counted, so the worker
                    // comes out short and the simulation fails when its pipe closes.
                    if (std::optional<RunRecord> r = DecodeRecord(line)) {
                        records.push_back(std::move(*r));
                        ++w.received;
                        ++done;
                        if (progress) progress(done, total);
                    }
                }
                // Past this point the read gave end of file or an error, so the worker is
                // finished. End of file can be seen because the parent closed its own copy of the
                // write end right after the fork.
                continue;
            }
            ::close(w.fd);
            w.fd = -1;
            --open;
            int status = 0;
            ::waitpid(w.pid, &status, 0);
            // The number of records decides, not the exit status, which only serves the message.
            // The first such error is kept, and the other workers are still read to their end.
            if (w.received < w.expected && error.empty())
                error = fmt::format("worker {} {} after {} of its {} runs", which[i] + 1,
                                    DescribeExit(status), w.received, w.expected);
        }
    }
    // Records arrive in whatever order the workers finish; sorting makes the result independent of
    // the number of jobs.
    std::sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
        return a.table != b.table ? a.table < b.table : a.seed < b.seed;
    });
    // On failure the records that did arrive stay in the list, so callers must look at the result
    // before using them.
    return error.empty();
}

}  // namespace zavrik::tool
