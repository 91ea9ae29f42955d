#pragma once
// How far the start-up has come, shared by the splash and start scenes and read by the app for its
// start-up figures. One per world (`world.Get<StartupProgress>()`).

#include <chrono>
#include <memory>
#include <optional>

namespace zavrik {

class World;

struct StartupProgress {
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<StartupProgress> CreateDefault(World&) {
        return std::make_unique<StartupProgress>();
    }

    // The publisher start returned (or raised) without finishing: the start scene goes on without
    // waiting for it.
    bool publisherStartFailed = false;
    // When the start scene's waits were over and the game scene was asked for.
    std::optional<Clock::time_point> waitsDone;
};

}  // namespace zavrik
