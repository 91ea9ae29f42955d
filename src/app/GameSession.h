#pragma once
// One game from boot to quit: the composition root. The session owns the world; the world owns every
// service (preferences, wall clock, HTTP client, data folder, sprite look-up, analytics, language,
// the tuning table, the loaded content) and the scene, and tears them down in a safe order: the
// scene first, then the services, last added first. The platform (window or headless) is handed in
// and outlives the session.
//
//     auto platform = MakeHeadlessPlatform(options);
//     GameSession session(options, *platform);
//     if (!session.Boot(error)) ...;
//     session.Run();          // frames until the platform ends the run
//     session.Finish(out);    // reports; the world goes with the session

#include <iosfwd>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/AppPlatform.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace zavrik {

class GameSession {
  public:
    GameSession(const AppOptions& options, AppPlatform& platform);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The asset roots the options ask for: --assets folders first, then those found around the
    // executable.
    static Resources AssetRoots(const AppOptions& options);
    // The data folder the options ask for: --data-dir, else the platform's per-user folder.
    static std::string DataFolder(const AppOptions& options);

    // Sets the data folder and the asset roots, starts the services, loads the content and opens the
    // first scene: the splash (which leads to the start scene and the game scene "GamePlay"), the
    // game scene at once for the autopilot and the demos, or the gallery. False with `error` when the game
    // cannot start.
    bool Boot(std::string& error);
    // Steps and draws frames until the platform ends the run, then sends the quit to the world once.
    void Run();
    // Writes the run's summary (headless) or the gallery's line to `out`; false with `error` when the
    // platform did not do what it was asked (a screenshot).
    bool Finish(std::ostream& out, std::string& error);

    World& world() { return *world_; }

  private:
    void Quit();
    // Logs, once each, the time from launch to the splash's first frame and from the end of the
    // start scene's waits to the game scene's first frame.
    void ReportStartupFigures();

    const AppOptions& options_;
    AppPlatform& platform_;
    std::unique_ptr<World> world_;
    DrawList list_;
    bool quitSent_ = false;
    bool splashShown_ = false, figuresDone_ = false;
    int64_t gameSceneFrame_ = -1;  // the frame that built the game scene
};

}  // namespace zavrik
