/*
 * Keeps one sign-in manager per world: the first to wake registers itself and survives scene
 * loads, and a later one destroys its own object.
 */
#include "services/NimbSignIn.h"

#include "engine/World.h"

namespace zavrik {

NimbFacebookManager* NimbFacebookManager::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbFacebookManager>() : nullptr;
}

void NimbFacebookManager::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbFacebookManager>(); other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void NimbFacebookManager::OnDestroy() {
    // A duplicate was not registered, so it withdraws nothing.
    if (!duplicate_) world().Withdraw(this);
}

}  // namespace zavrik
