#pragma once
// Hands the configured addresses to the services that reach outside: the connectivity check's sites
// and the web service's server (none configured: the check asks the device only and the web service
// stays off). Run once the world's configuration is filled, and again whenever it changes.

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

void ApplyServiceAddresses(World& world);

}  // namespace zavrik::Tovra
