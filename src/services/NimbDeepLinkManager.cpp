#include "services/NimbDeepLinkManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

NimbDeepLinkManager* NimbDeepLinkManager::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbDeepLinkManager>() : nullptr;
}

void NimbDeepLinkManager::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbDeepLinkManager>(); other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void NimbDeepLinkManager::OnDestroy() {
    if (!duplicate_) world().Withdraw(this);
}

void NimbDeepLinkManager::SetLaunchLink(const std::string& text) {
    if (text.empty()) {
        deeplinkURL = kNone;
        return;
    }
    OnDeepLinkActivated(text);
}

bool NimbDeepLinkManager::OnDeepLinkActivated(const std::string& text) {
    std::string why;
    std::optional<DeepLink> link = DeepLink::Parse(text, &why);
    if (!link) {
        // The text itself is outside input: only its length goes to the log.
        log::Warn("[NimbDeepLinkManager] a link of {} bytes was refused: {}", text.size(), why);
        return false;
    }
    deeplinkURL = link->url;
    last_ = std::move(link);
    // The query may carry anything, a token too: it stays out of the log.
    log::Info("[NimbDeepLinkManager] link taken: {}://{}{}", DeepLink::kScheme, last_->host, last_->path);
    if (onDeepLinkActivated) onDeepLinkActivated(*last_);
    return true;
}

}  // namespace zavrik
