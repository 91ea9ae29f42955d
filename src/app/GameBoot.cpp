#include "app/GameBoot.h"

#include <memory>

#include "battle/GamePlayData.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbNotifyController.h"
#include "profile/AssetStaticController.h"
#include "profile/DatabaseController.h"
#include "services/FileHelper.h"
#include "services/NimbAudioController.h"

namespace zavrik {
namespace {

// The process-wide pieces that are not behaviours themselves, kept alive by the services object:
// the tuning table, the preference store and the HTTP client.
struct ProcessServices : Behaviour {
    GamePlayData data;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<HttpClient> http;
    ~ProcessServices() override {
        if (prefs) prefs->Flush();
    }

  protected:
    void OnApplicationPause(bool paused) override {
        if (paused && prefs) prefs->Flush();
    }
};

}  // namespace

bool BootGame(World& world, std::string& error) {
    GamePlayData data;
    try {
        data = GamePlayData::LoadShipped();
    } catch (const DataError& e) {
        error = std::string("The game data is broken and the game cannot start:\n") + e.what();
        return false;
    }
    GameObject* services = world.CreateObject("Services");
    world.DontDestroyOnLoad(services);
    auto* ps = services->AddComponent<ProcessServices>();
    ps->data = std::move(data);
    ps->prefs = std::make_unique<PreferenceStore>(FileHelper::GetPath("prefs.db"));
    SetPrefs(ps->prefs.get());
    ps->prefs->RetryEachFrame(world);
    ps->http = std::make_unique<HttpClient>();
    ps->http->PollEachFrame(world);
    auto* db = services->AddComponent<DatabaseController>();
    db->SetGamePlayData(&ps->data);
    db->SetClearPreferences([] { Prefs().DeleteAll(); });
    services->AddComponent<AssetStaticController>()->LoadShipped();
    // Sound and music, and the toasts (which also carry the disk-full warning).
    NimbAudioController::Instance();
    NimbNotifyController::Instance();
    return true;
}

}  // namespace zavrik
