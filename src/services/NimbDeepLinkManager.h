#pragma once
// Links into the game: the one the game was started with (`--link URL`, which is also how the desktop
// hands over a "zavrik://" link it opens) and those the platform delivers while it runs (text dropped
// on the window). Only the game's scheme is taken; anything else is refused with a log line.

#include <functional>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "services/DeepLink.h"

namespace zavrik {

class NimbDeepLinkManager : public Behaviour {
  public:
    static constexpr const char* kNone = "[none]";

    // The manager of the current world, or null.
    static NimbDeepLinkManager* Instance();

    // The last link taken; kNone before any.
    std::string deeplinkURL = kNone;
    // Runs for every link taken.
    std::function<void(const DeepLink&)> onDeepLinkActivated;

    // The launch link (empty: none).
    void SetLaunchLink(const std::string& text);
    // A link delivered while the game runs; false when refused.
    bool OnDeepLinkActivated(const std::string& text);
    const std::optional<DeepLink>& LastLink() const { return last_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::optional<DeepLink> last_;
    bool duplicate_ = false;
};

}  // namespace zavrik
