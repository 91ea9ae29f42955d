#include "screens/SplashScene.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraSdk.h"
#include "screens/SceneList.h"
#include "screens/SceneTemplates.h"
#include "screens/StartupProgress.h"
#include "services/NimbGameConfig.h"

namespace zavrik {

bool SplashScene::Build(World& world, std::string& error) {
    GameObject* root = BuildSceneTemplate(world, kTemplate, error);
    if (root && !root->GetComponent<SplashScene>()) {
        error = std::string(kTemplate) + ": the template's root carries no SplashScene";
        GameObject::Destroy(root);
        return false;
    }
    return root != nullptr;
}

void SplashScene::Start() {
    StartCoroutine(WaitLoading());
    // A developer build has advertising off from the start: the advertising layer may offer its
    // first app-open advertisement as soon as one loads, before the start scene's hand-over.
    if (world().Get<NimbGameConfig>().isDeveloper) Tovra::TovraAdsSdk::SetDevelop();
    // The publisher start never stops the game: a start that raises or returns unfinished is
    // logged, and the start scene is told not to wait for it.
    try {
        Tovra::TovraSdk::InitOnStartup();
    } catch (const std::exception& e) {
        log::Error("the publisher services did not start: {}", e.what());
    }
    if (!Tovra::TovraSdk::isInitialized()) {
        log::Warn("the publisher services are not running; the game goes on without them");
        world().Get<StartupProgress>().publisherStartFailed = true;
    }
    _initComplete = true;
}

Routine SplashScene::WaitLoading() {
    co_await WaitSeconds(timeLoading);
    _loadingComplete = true;
}

void SplashScene::Update() {
    if (!_loadingComplete || !_initComplete) return;
    _loadingComplete = _initComplete = false;
    world().Get<SceneList>().LoadIndex(1);
}

}  // namespace zavrik
