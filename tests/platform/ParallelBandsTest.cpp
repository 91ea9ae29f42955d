#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/detail/ParallelBands.h"

namespace zavrik {
namespace {

TEST(ParallelBands, RunsEveryBandOnceAtATimeAndTheFirstOnTheCaller) {
    for (int bands : {0, 1, 4}) {
        detail::ParallelBands pool(bands);
        ASSERT_EQ(pool.Count(), std::max(1, bands));
        const auto caller = std::this_thread::get_id();
        for (int run = 0; run < 50; ++run) {
            std::vector<std::atomic<int>> calls(size_t(pool.Count()));
            std::atomic<bool> firstOnCaller{false};
            auto job = [&](int band) {
                calls[size_t(band)]++;
                if (band == 0) firstOnCaller = std::this_thread::get_id() == caller;
            };
            pool.Run(job);
            // Run has returned: every band has finished, each exactly once.
            for (auto& c : calls) ASSERT_EQ(c.load(), 1) << bands << " bands, run " << run;
            ASSERT_TRUE(firstOnCaller);
        }
    }
}

TEST(ParallelBands, BandsRunSideBySide) {
    // Each band waits for all the others to have started: finishes only if they run concurrently.
    detail::ParallelBands pool(3);
    std::atomic<int> started{0};
    auto job = [&](int) {
        started++;
        while (started.load() < 3) std::this_thread::yield();
    };
    pool.Run(job);
    EXPECT_EQ(started.load(), 3);
}

}  // namespace
}  // namespace zavrik
