#pragma once
// The world's clocks. Game time is scaled by timeScale (0 pauses it); unscaled and real time are not.

#include <cstdint>

namespace zavrik {

struct Time {
    float deltaTime = 0;          // seconds of game time in this frame (scaled)
    float unscaledDeltaTime = 0;  // seconds of real time in this frame
    float timeScale = 1;          // 0 pauses game time
    double time = 0;              // game seconds since the world started
    double unscaledTime = 0;      // real seconds since the world started, stepped per frame
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;

    // Advances every clock by one frame of `dt` real seconds.
    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        time += deltaTime;
        unscaledTime += dt;
        realtimeSinceStartup += dt;
        ++frameCount;
    }
};

}  // namespace zavrik
