#pragma once
// The application's settings object: the developer switch, the installation's first-open time and
// the start-up flag the start scene waits for. One per world (`world.Get<NimbGameConfig>()`); the
// analytics, quality and update-notice parts arrive with the event-log client.

#include <cstdint>
#include <memory>

namespace zavrik {

class World;

class NimbGameConfig {
  public:
    // The configuration of the current world (made on first use).
    static NimbGameConfig& Instance();
    static std::unique_ptr<NimbGameConfig> CreateDefault(World& world);

    bool isDeveloper = false;
    // First-open time of the installation, whole seconds since 1970-01-01 UTC. Kept as a whole
    // number: a single-precision float of today's date is only good to two minutes, which is the
    // size of the "first two minutes after install" rules that read it.
    int64_t _timeInstall = 0;
    bool _isFistOpen = false;
    bool _isInitialized = false;

    // Reads (on the first open: writes) "TIME_INSTALL" in the preference store, then sets
    // `_isInitialized`.
    void Init(World& world);
    // Seconds since the first open, by the world's wall clock.
    int64_t SecondsSinceInstall(World& world) const;
};

}  // namespace zavrik
