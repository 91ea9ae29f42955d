#pragma once
// A fixed set of worker threads that run one job split into bands: Run(job) calls job(i) once for
// every band i, band 0 on the calling thread, and returns when every band has finished. The software
// drawing path uses it to rasterise horizontal strips of the frame side by side.

#include <memory>

namespace zavrik::detail {

class ParallelBands {
  public:
    // `bands` is clamped to at least 1; bands - 1 threads are started.
    explicit ParallelBands(int bands);
    ~ParallelBands();
    ParallelBands(const ParallelBands&) = delete;
    ParallelBands& operator=(const ParallelBands&) = delete;

    int Count() const { return count_; }

    // Calls job(i) for i in [0, Count()) concurrently; `job` must be safe to call from several threads
    // at once. Allocates nothing.
    template <class Job>
    void Run(Job& job) {
        RunRaw([](void* j, int band) { (*static_cast<Job*>(j))(band); }, &job);
    }

  private:
    void RunRaw(void (*fn)(void*, int), void* context);

    struct State;
    int count_;
    std::unique_ptr<State> state_;
};

}  // namespace zavrik::detail
