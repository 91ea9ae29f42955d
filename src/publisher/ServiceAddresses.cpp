/*
 * Copies the connectivity sites and the web service's base address from the world's TovraConfig
 * into the two services that use them, overwriting earlier values.
 */
#include "publisher/ServiceAddresses.h"

#include "engine/World.h"
#include "framework/NimbWebServiceController.h"
#include "publisher/TovraConfig.h"
#include "services/NimbNetworkManager.h"

namespace zavrik::Tovra {

void ApplyServiceAddresses(World& world) {
    const TovraConfig& config = world.Get<TovraConfig>();
    world.Get<NimbNetworkManager>().websitesToPing = config.connectivitySites;
    world.Get<NimbWebServiceController>().domain = config.webServiceBaseUrl;
}

}  // namespace zavrik::Tovra
