#include "app/GameBoot.h"

#include <memory>

#include "battle/data/GamePlayData.h"
#include "engine/DateTime.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbNotifyController.h"
#include "framework/NimbSystemNotifyManager.h"
#include "profile/AssetStaticController.h"
#include "profile/DatabaseController.h"
#include "publisher/SimulatedAdNetwork.h"
#include "services/FileHelper.h"
#include "services/NimbAudioController.h"
#include "services/NimbDeepLinkManager.h"
#include "services/NimbGalleryController.h"
#include "services/NimbGameConfig.h"
#include "services/NimbScreenShotController.h"
#include "services/NimbSignIn.h"
#include "services/NimbVibrationManager.h"

namespace zavrik {
namespace {

// Makes the settings durable whenever the app leaves the foreground.
struct PreferenceFlush : Behaviour {
  protected:
    void OnApplicationPause(bool paused) override {
        if (paused) world().Get<PreferenceStore>().Flush();
    }
    void OnApplicationQuit() override { world().Get<PreferenceStore>().Flush(); }
};

}  // namespace

bool BootGame(World& world, std::string& error) {
    std::unique_ptr<GamePlayData> data;
    try {
        data = std::make_unique<GamePlayData>(GamePlayData::LoadShipped(world.resources()));
    } catch (const DataMissing& e) {
        error = std::string("The game data is missing and the game cannot start:\n") + e.what() +
                "\nRun the game from its build or install tree, or name the assets folder with --assets DIR.";
        return false;
    } catch (const DataError& e) {
        error = std::string("The game data is broken and the game cannot start:\n") + e.what();
        return false;
    }
    GamePlayData& table = world.Add<GamePlayData>(std::move(data));
    world.Emplace<PreferenceStore>(FileHelper::GetPath("prefs.db"), &world.Get<IWallClock>())
        .RetryEachFrame(world);
    world.Emplace<HttpClient>().PollEachFrame(world);
    world.Get<NimbGameConfig>().Init(world);

    GameObject* services = world.CreateObject("Services");
    world.DontDestroyOnLoad(services);
    services->AddComponent<PreferenceFlush>();
    auto* db = services->AddComponent<DatabaseController>();
    db->SetGamePlayData(&table);
    db->SetWriteInBackground(true);
    db->SetClearPreferences([&world] { world.Get<PreferenceStore>().DeleteAll(); });
    services->AddComponent<AssetStaticController>()->LoadShipped(world.resources());
    // Sound and music, and the toasts (which also carry the disk-full warning).
    NimbAudioController::Instance();
    NimbNotifyController::Instance();
    // The device services: notifications, vibration, screenshots, images, links, sign-in.
    services->AddComponent<NimbSystemNotifyManager>();
    services->AddComponent<NimbVibrationManager>();
    services->AddComponent<NimbScreenShotController>();
    services->AddComponent<NimbGalleryController>();
    services->AddComponent<NimbDeepLinkManager>();
    services->AddComponent<NimbFacebookManager>();
    // Advertising, on the simulated network (the desktop has no mediation SDK). The publisher layer
    // starts with the splash scene, and the start scene hands it today's rewarded count.
    world.Emplace<Tovra::TovraConfig>(Tovra::SimulatedAdNetwork::Units());
    Tovra::SimulatedAdNetwork::Install(world);
    return true;
}

}  // namespace zavrik
