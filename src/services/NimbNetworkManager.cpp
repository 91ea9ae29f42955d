#include "services/NimbNetworkManager.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

NimbNetworkManager& NimbNetworkManager::Instance() {
    return World::Current().Get<NimbNetworkManager>();
}

std::unique_ptr<NimbNetworkManager> NimbNetworkManager::CreateDefault(World&) {
    return std::make_unique<DeviceNetworkManager>();
}

bool DeviceNetworkManager::AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // The list cannot be read: better to let the player on than to lock the game.
        log::Warn("the network interfaces cannot be listed; the network is taken to be up");
        return true;
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

void DeviceNetworkManager::CheckConnection(CompleteMethod completeMethod) {
    ConnectionResult r = AnyInterfaceUp() ? ConnectionResult::Working : ConnectionResult::NetorkCardDisabled;
    if (completeMethod) completeMethod(r);
}

}  // namespace zavrik
