#pragma once
// The program's entry: reads the command line and runs the game in a window or headless.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zavrik {

struct AppOptions {
    bool headless = false;
    bool gallery = false;     // the model gallery instead of the game
    bool widgetDemo = false;  // the framework's widget showcase over the game scene
    bool layerDemo = false;   // open a popup and show toasts over the first view (screen framework review)
    bool adsDemo = false;     // show the banner and a rewarded video of the simulated ad network
    float adsLoadDelay = 1;   // real seconds the simulated ad network takes to load an advertisement
    float adsFailLoads = 0;   // the share of its loads that find no advertisement
    bool bot = false;         // the autopilot plays the battle (straight into the game scene)
    bool developer = false;   // the game configuration's developer switch (advertising off)
    std::string language;     // the language of the texts ("fr", "ar", ...); English when empty
    std::string openLayer;    // a screen to open over the game scene once the menu shows (review)
    std::string link;         // a "zavrik://" link the game is opened with (the desktop's link handler)
    std::string scene = "Splash";  // the first scene: "Splash" (the start-up) or "GamePlay" (straight in)
    int runs = 1;                  // bot runs (headless)
    double seconds = 10;           // simulated seconds (headless)
    int64_t frames = -1;           // frames to run; overrides seconds when >= 0
    uint64_t seed = 1;
    // The autopilot's skill: the share of its glances in which it sees the danger around it.
    float botSkill = 0.85f;
    std::string dataDir;                 // empty: the platform's per-user data folder
    std::vector<std::string> assetDirs;  // searched before the install or build tree
    std::string screenshot;              // window: write a PNG after `frames` frames, then quit
    std::string record;                  // write the game's inputs and state to this replay file
    std::string replay;                  // play this replay file back headless (app/Replay.h)
    std::string writeJournal;            // journal every file replacement here (app/WriteJournal.h)
    bool softwareRenderer = false;
    bool mute = false;
    int width = 540, height = 960;                           // window size in points
    static constexpr int kMinWidth = 180, kMinHeight = 320;  // the window's own minimum
};

// Parses the command line; on a bad argument prints the reason and returns false with `exitCode` set.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, int& exitCode, std::ostream& err);

// Both run one game session (app/GameSession.h); they differ only in the platform.
// Steps the world at a fixed 1/60 s for the given frames or seconds and prints a short summary.
int RunHeadless(const AppOptions& options, std::ostream& out);
// Opens the window and runs until it is closed (or the screenshot is written).
int RunWindow(const AppOptions& options);

int RunApp(int argc, char** argv);

}  // namespace zavrik
