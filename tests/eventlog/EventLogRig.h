#pragma once
// A world with an HTTP client polled each frame and the publisher configuration pointed at an
// event-log address. Each frame lets the requests it started finish (or time out) before the next
// one, so game time, which retries wait in, does not run ahead of a slow machine's network.

#include <string>

#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraLog.h"

namespace zavrik::test {

struct EventLogRig {
    World world;
    HttpClient& http = world.Emplace<HttpClient>();
    Tovra::TovraConfig& config = world.Get<Tovra::TovraConfig>();

    explicit EventLogRig(std::string baseUrl, std::string appToken = "tok") {
        http.PollEachFrame(world);
        config.eventLogBaseUrl = std::move(baseUrl);
        config.appToken = std::move(appToken);
    }
    PreferenceStore& prefs() { return world.Get<PreferenceStore>(); }
    Tovra::TovraLog& Start() { return *Tovra::TovraLog::Init(); }

    // Frames of `dt` game seconds.
    void Run(double gameSeconds, float dt = 0.25f) {
        for (double t = 0; t < gameSeconds; t += dt) Frame(dt);
    }
    template <typename Pred>
    bool RunUntil(Pred done, double maxGameSeconds, float dt = 0.25f) {
        for (double t = 0; !done(); t += dt) {
            if (t > maxGameSeconds) return false;
            Frame(dt);
        }
        return true;
    }
    void Frame(float dt) {
        world.Step(dt);
        for (int i = 0; http.InFlight() > 0 && i < 1000; ++i) http.Poll(5);
    }
};

}  // namespace zavrik::test
