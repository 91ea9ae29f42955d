/*
 * Holds the start scene until the game's services are ready, then loads the next scene. Start
 * launches the bar's animation and the WaitAndLoad routine side by side, and neither waits for the
 * other. The routine passes its waits in order, so the advertising hand-over runs with the profile
 * and configuration in place.
 */
#include "screens/SceneStart.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraAppOpenManager.h"
#include "publisher/TovraSdk.h"
#include "screens/SceneList.h"
#include "screens/SceneTemplates.h"
#include "screens/StartupProgress.h"
#include "services/NimbAdsSdk.h"
#include "services/NimbGameConfig.h"

namespace zavrik {

bool SceneStart::Build(World& world, std::string& error) {
    GameObject* root = BuildSceneTemplate(world, kTemplate, error);
    // A built template without this behaviour would show a scene that never moves on, so it is
    // destroyed and reported as a failure.
    if (root && !root->GetComponent<SceneStart>()) {
        error = std::string(kTemplate) + ": the template's root carries no SceneStart";
        GameObject::Destroy(root);
        return false;
    }
    return root != nullptr;
}

void SceneStart::Start() {
    // A fixed animation: the bar says "starting", not how far the waits have come.
    if (Image* bar = imgProgress) {
        bar->SetFillAmount(0);
        world()
            .tweens()
            .Value(gameObject(), 0, 1, kProgressSeconds)
            .SetEase(Ease::Linear)
            .SetOnUpdate([bar](float v) { bar->SetFillAmount(v); })
            .SetOnComplete([bar] { bar->SetFillAmount(1); });
    }
    StartCoroutine(WaitAndLoad());
}

Routine SceneStart::WaitAndLoad() {
    World& w = world();
    co_await WaitEndOfFrame();
    // The lookup is repeated on each check, so the wait also covers a controller that does not
    // exist yet.
    co_await WaitUntil([&w] {
        DatabaseController* db = w.Find<DatabaseController>();
        return db && db->IsLoaded();
    });
    co_await WaitUntil([&w] {
        NimbGameConfig* config = w.Find<NimbGameConfig>();
        return config && config->_isInitialized;
    });
    // A failed publisher start ends the wait too; otherwise the game would stay on this screen.
    co_await WaitUntil(
        [&w] { return Tovra::TovraSdk::isInitialized() || w.Get<StartupProgress>().publisherStartFailed; });
    HandOverToAdvertising(w);
    co_await WaitEndOfFrame();
    // Set before Load, which unloads the scene this behaviour belongs to.
    done_ = true;
    w.Get<StartupProgress>().waitsDone = StartupProgress::Clock::now();
    w.Get<SceneList>().Load(sceneName);
}

void SceneStart::HandOverToAdvertising(World& world) {
    DatabaseController* db = world.Find<DatabaseController>();
    if (db) {
        // The count is taken from the profile before its source is switched, so advertising starts
        // from the profile's own figure.
        Tovra::TovraAdsSdk::SetCountRewardAds(int32_t(db->GetQuestCountToday(false)));
        // From now on the profile reads today's rewarded count from the advertising layer.
        db->SetRewardedAdsCountSource([] { return double(Tovra::TovraAdsSdk::GetAdsCountToday()); });
    }
    if (world.Get<NimbGameConfig>().isDeveloper) {
        NimbAdsSdk::SetDevelop();
        Tovra::TovraAdsSdk::SetDevelop();
        return;
    }
    if (auto* appOpen = Tovra::TovraAppOpenManager::INSTANCE()) appOpen->CheckShowAppOpenFirst();
}

}  // namespace zavrik
