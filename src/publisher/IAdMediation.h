#pragma once
// The ad mediation SDK the advertising layer drives: full-screen formats (interstitial, rewarded,
// app-open) that load, report ready and show, and views (banner, medium rectangle) that are created
// at a screen edge and shown or hidden. Every outcome comes back through the callbacks of its format,
// on the main thread. A world's mediation is `world.Get<IAdMediation>()`: on the desktop the simulated
// network (publisher/SimulatedAdNetwork.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

enum class AdFormat : int32_t { Interstitial = 0, Rewarded = 1, AppOpen = 2, Banner = 3, MRec = 4 };
// The SDK's format label: "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC".
const char* AdFormatLabel(AdFormat format);

// One impression (or the advertisement about to make one).
struct AdInfo {
    std::string adUnitIdentifier;
    std::string format;  // AdFormatLabel
    std::string networkName;
    std::string placement;
    double revenue = 0;  // USD
};

struct AdError {
    int32_t code = 0;
    std::string message;
};

// The events of one format; an empty function is not called.
struct AdCallbacks {
    std::function<void(const std::string& adUnit, const AdInfo&)> loaded;
    std::function<void(const std::string& adUnit, const AdError&)> loadFailed;
    std::function<void(const std::string& adUnit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& adUnit, const AdInfo&)> displayed;
    std::function<void(const std::string& adUnit, const AdInfo&)> clicked;
    std::function<void(const std::string& adUnit, const AdInfo&)> hidden;
    std::function<void(const std::string& adUnit, const AdInfo&)> rewardReceived;
    std::function<void(const std::string& adUnit, const AdInfo&)> revenuePaid;
};

enum class AdViewPosition : int32_t { TopCenter = 0, BottomCenter = 1 };

class IAdMediation {
  public:
    virtual ~IAdMediation() = default;
    // Starts the SDK; `onInitialized` runs once it is ready (possibly before this returns).
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    // Replaces the callbacks of `format`.
    virtual void SetCallbacks(AdFormat format, AdCallbacks callbacks) = 0;

    // Full-screen formats. Show without a loaded advertisement reports a display failure.
    virtual void Load(AdFormat format, const std::string& adUnit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnit) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnit, const std::string& placement) = 0;

    // Views: created hidden at `position`, then shown and hidden at will.
    virtual void CreateView(AdFormat format, const std::string& adUnit, AdViewPosition position) = 0;
    virtual void SetViewBackgroundColor(const std::string& adUnit, Color color) = 0;
    virtual void ShowView(const std::string& adUnit) = 0;
    virtual void HideView(const std::string& adUnit) = 0;

    // A world without a mediation runs on the simulated network.
    static std::unique_ptr<IAdMediation> CreateDefault(World& world);
};

}  // namespace zavrik::Tovra
