/*
 * Runs a job on persistent threads. RunRaw publishes the function and context under the mutex,
 * raises the generation, runs band 0 itself and waits until pending is zero, so the context need
 * only live for the call. There is one job slot, so calls to Run must not overlap.
 */
#include "platform/detail/ParallelBands.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zavrik::detail {

struct ParallelBands::State {
    std::mutex mutex;
    std::condition_variable start, done;
    uint64_t generation = 0;  // one more for every Run
    int pending = 0;          // worker bands of the current Run still going
    bool quit = false;
    void (*fn)(void*, int) = nullptr;
    void* context = nullptr;
    std::vector<std::thread> threads;

    void Work(int band) {
        uint64_t seen = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            // Comparing generations means a worker that reaches this wait after the notify still
            // sees the new job.
            start.wait(lock, [&] { return quit || generation != seen; });
            if (quit) return;
            seen = generation;
            auto* f = fn;
            void* c = context;
            // The job runs unlocked so that bands can overlap; fn and context were copied first.
            lock.unlock();
            f(c, band);
            lock.lock();
            if (--pending == 0) done.notify_one();
        }
    }
};

ParallelBands::ParallelBands(int bands) : count_(std::max(1, bands)), state_(std::make_unique<State>()) {
    for (int i = 1; i < count_; ++i) state_->threads.emplace_back([this, i] { state_->Work(i); });
}

ParallelBands::~ParallelBands() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex, so no worker can miss it between testing the condition and going to
        // sleep.
        state_->quit = true;
    }
    state_->start.notify_all();
    for (auto& t : state_->threads) t.join();
}

void ParallelBands::RunRaw(void (*fn)(void*, int), void* context) {
    State& s = *state_;
    if (count_ > 1) {
        std::lock_guard lock(s.mutex);
        s.fn = fn;
        s.context = context;
        s.pending = count_ - 1;
        ++s.generation;
    }
    s.start.notify_all();
    fn(context, 0);
    if (count_ > 1) {
        std::unique_lock lock(s.mutex);
        s.done.wait(lock, [&] { return s.pending == 0; });
    }
}

}  // namespace zavrik::detail
