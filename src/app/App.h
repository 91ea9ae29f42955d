#pragma once
// The program's entry: reads the command line and runs the game in a window or headless.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zavrik {

struct AppOptions {
    bool headless = false;
    double seconds = 10;   // simulated seconds (headless)
    int64_t frames = -1;   // frames to run; overrides seconds when >= 0
    uint64_t seed = 1;
    std::string dataDir;   // empty: the platform's per-user data folder
};

// Parses the command line; on a bad argument prints the reason and returns false with `exitCode` set.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, int& exitCode, std::ostream& err);

// Steps a world at a fixed 1/60 s for the given frames or seconds and prints a short summary.
int RunHeadless(const AppOptions& options, std::ostream& out);

int RunApp(int argc, char** argv);

}  // namespace zavrik
