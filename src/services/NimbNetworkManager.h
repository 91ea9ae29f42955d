#pragma once
// The connectivity check: is the internet reachable right now? One per world, reached through
// `NimbNetworkManager::Instance()` (the world's service).
//
//   NimbNetworkManager::Instance().CheckConnection([](ConnectionResult r) { ... });
//
// A check asks the device first (`NetorkCardDisabled` at once when no interface but loopback is up),
// then sends a GET to every address of `websitesToPing` at the same time: the first site that answers
// with a status below 400 makes the check `Working` and stops the check's other requests;
// `CannotReachWebsite` comes only when every site failed, after the last failure. The sites are a
// setting (the publisher's configuration fills them at boot); without sites the device's answer is
// the check's answer. Checks started while others run are independent: each answers exactly once.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace zavrik {

class World;
class HttpRequestHandle;

enum class ConnectionResult : int32_t { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };

class NimbNetworkManager {
  public:
    using CompleteMethod = std::function<void(ConnectionResult)>;

    // Without a world (test doubles) only the device is asked.
    explicit NimbNetworkManager(World* world = nullptr);
    virtual ~NimbNetworkManager();
    NimbNetworkManager(const NimbNetworkManager&) = delete;
    NimbNetworkManager& operator=(const NimbNetworkManager&) = delete;

    // The current world's check (made on first use).
    static NimbNetworkManager& Instance();
    static std::unique_ptr<NimbNetworkManager> CreateDefault(World& world);

    // Calls `completeMethod` exactly once with the result, now or on a later frame (never after the
    // manager is gone).
    virtual void CheckConnection(CompleteMethod completeMethod);

    // Addresses asked in parallel after the device check.
    std::vector<std::string> websitesToPing;
    // How long one site may take to answer.
    double siteTimeoutSeconds = 10;
    // The device's own answer; by default the kernel's interface list.
    std::function<bool()> deviceHasNetwork;

    // Site requests still running, over every check.
    int32_t availableServers() const;

    // Whether an interface other than loopback is up and running, from the kernel's list.
    static bool AnyInterfaceUp();

  private:
    struct Check;
    void OnSiteDone(Check& check, size_t site, bool reached);
    void Prune();

    World* world_ = nullptr;
    std::list<std::unique_ptr<Check>> checks_;
};

}  // namespace zavrik
