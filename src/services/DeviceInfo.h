#pragma once
// What the game knows about the machine it runs on: the system memory (for the quality level), the
// device model and a unique device identifier (both sent with the game-log records). One per world
// (`world.Get<DeviceInfo>()`), read from the system on first use; tests provide their own.

#include <cstdint>
#include <memory>
#include <string>

namespace zavrik {

class World;

struct DeviceInfo {
    static constexpr const char* kUnknown = "n/a";

    int64_t systemMemoryMegabytes = 0;
    // "Product (Vendor)" from the firmware tables, or "n/a".
    std::string deviceModel = kUnknown;
    // The desktop has no device identifier that may be sent: "n/a" (and the record leaves it out).
    std::string deviceUniqueIdentifier = kUnknown;

    // Reads the memory and the model from the running system.
    static DeviceInfo FromSystem();
    static std::unique_ptr<DeviceInfo> CreateDefault(World&) {
        return std::make_unique<DeviceInfo>(FromSystem());
    }
};

}  // namespace zavrik
