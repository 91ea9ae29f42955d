/*
 * Offers an app-open advertisement at the first chance and on each return from the background,
 * both through TovraAdsSdk::ShowAppOpen without a completion callback.
 */
#include "publisher/TovraAppOpenManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/detail/AdsState.h"

namespace zavrik::Tovra {

TovraAppOpenManager* TovraAppOpenManager::INSTANCE() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<TovraAppOpenManager>() : nullptr;
}

bool& TovraAppOpenManager::needShowAppOpenFirst() {
    return detail::AdsState::Current().needShowAppOpenFirst;
}

void TovraAppOpenManager::Awake() {
    // A second manager destroys its own object before it registers, so INSTANCE() keeps finding
    // the first.
    if (TovraAppOpenManager* other = world().Find<TovraAppOpenManager>(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide<TovraAppOpenManager>(this);
    world().DontDestroyOnLoad(gameObject());
}

void TovraAppOpenManager::OnDestroy() {
    world().Withdraw<TovraAppOpenManager>(this);
}

void TovraAppOpenManager::OnApplicationPause(bool paused) {
    if (!paused) TovraAdsSdk::ShowAppOpen(nullptr);
}

void TovraAppOpenManager::CheckShowAppOpenFirst() {
    log::Info("CheckShowAppOpenFirst");
    bool& need = needShowAppOpenFirst();
    if (!need) return;
    // Cleared before the remote setting is read, so a chance the setting turns down is used up as
    // well.
    need = false;
    if (RemoteConfig::CONFIG().IsShowAppOpenFirst()) TovraAdsSdk::ShowAppOpen(nullptr);
}

}  // namespace zavrik::Tovra
