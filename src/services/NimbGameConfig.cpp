#include "services/NimbGameConfig.h"

#include <charconv>
#include <string>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"

namespace zavrik {
namespace {

constexpr const char* kTimeInstall = "TIME_INSTALL";

int64_t NowSeconds(World& world) {
    return world.Get<IWallClock>().UtcNow().UnixMilliseconds() / 1000;
}

}  // namespace

NimbGameConfig& NimbGameConfig::Instance() {
    return World::Current().Get<NimbGameConfig>();
}

std::unique_ptr<NimbGameConfig> NimbGameConfig::CreateDefault(World&) {
    return std::make_unique<NimbGameConfig>();
}

void NimbGameConfig::Init(World& world) {
    PreferenceStore& prefs = world.Get<PreferenceStore>();
    std::string stored = prefs.GetString(kTimeInstall, "");
    int64_t t = 0;
    auto r = std::from_chars(stored.data(), stored.data() + stored.size(), t);
    if (stored.empty() || r.ec != std::errc() || r.ptr != stored.data() + stored.size() || t <= 0) {
        // First open (or a value that cannot be read: the installation starts again from now).
        t = NowSeconds(world);
        prefs.SetString(kTimeInstall, std::to_string(t));
        _isFistOpen = true;
    }
    _timeInstall = t;
    _isInitialized = true;
}

int64_t NimbGameConfig::SecondsSinceInstall(World& world) const {
    return NowSeconds(world) - _timeInstall;
}

}  // namespace zavrik
