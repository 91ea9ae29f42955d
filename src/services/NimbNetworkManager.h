#pragma once
// The connectivity check: is the internet reachable right now? One per world, reached through
// `NimbNetworkManager::Instance()` (the world's service). A bare world gets the device check
// (DeviceNetworkManager); tests provide their own double.
//
//   NimbNetworkManager::Instance().CheckConnection([](ConnectionResult r) { ... });

#include <cstdint>
#include <functional>
#include <memory>

namespace zavrik {

class World;

enum class ConnectionResult : int32_t { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };

class NimbNetworkManager {
  public:
    using CompleteMethod = std::function<void(ConnectionResult)>;

    virtual ~NimbNetworkManager() = default;
    // The current world's check (made on first use).
    static NimbNetworkManager& Instance();
    static std::unique_ptr<NimbNetworkManager> CreateDefault(World& world);

    // Calls `completeMethod` exactly once with the result, now or on a later frame.
    virtual void CheckConnection(CompleteMethod completeMethod) = 0;
};

// The device's own answer: `NetorkCardDisabled` when no network interface other than loopback is
// up and running, `Working` otherwise (reaching a web site is not tried). Answers at once.
class DeviceNetworkManager : public NimbNetworkManager {
  public:
    void CheckConnection(CompleteMethod completeMethod) override;
    // Whether an interface other than loopback is up and running, from the kernel's list.
    static bool AnyInterfaceUp();
};

}  // namespace zavrik
