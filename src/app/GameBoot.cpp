#include "app/GameBoot.h"

#include <memory>

#include "battle/GameConfig.h"
#include "battle/data/BlindBoxConfig.h"
#include "battle/data/GamePlayData.h"
#include "engine/DateTime.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbNotifyController.h"
#include "framework/NimbSystemNotifyManager.h"
#include "framework/NimbUpdateNotice.h"
#include "profile/AssetStaticController.h"
#include "profile/DatabaseController.h"
#include "publisher/AdjustLogger.h"
#include "publisher/FirebaseLogger.h"
#include "publisher/ServerLogger.h"
#include "publisher/ServiceAddresses.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraConfigAsset.h"
#include "publisher/TovraLogger.h"
#include "services/FileHelper.h"
#include "services/NimbAdsSdk.h"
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

void StartGameConfig(World& world, const Tovra::TovraConfig& publisher) {
    NimbGameConfig& config = world.Get<NimbGameConfig>();
    config.gameName = "zavrik";
    config.productName = "Zavrik";
    config.androidBuildType = AndroidBuildType::STORE;
    config.urlCheck = publisher.updateNoticeUrl;
    config.searchSiteUrl = publisher.searchSiteUrl;
    if (!publisher.gameLogUrl.empty())
        config.nimbAnalystics = std::make_unique<NimbAnalytics>(publisher.gameLogUrl);
    NimbUpdateNotice::Install(config);
    config.initAds = &NimbAdsSdk::InitAds;
    GameConfig::SetTimePlaySource(&NimbGameConfig::GetTimePlay);
    config.Init(world);
}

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
    try {
        world.Emplace<BlindBoxConfig>(BlindBoxConfig::LoadShipped(world.resources()));
    } catch (const DataMissing& e) {
        error = std::string("The game data is missing and the game cannot start:\n") + e.what();
        return false;
    } catch (const DataError& e) {
        error = std::string("The game data is broken and the game cannot start:\n") + e.what();
        return false;
    }
    world.Emplace<PreferenceStore>(FileHelper::GetPath("prefs.db"), &world.Get<IWallClock>())
        .RetryEachFrame(world);
    world.Emplace<HttpClient>().PollEachFrame(world);
    // The publisher's configuration names every outside service; a missing or broken asset leaves
    // them all off.
    const Tovra::TovraConfig& publisher =
        world.Emplace<Tovra::TovraConfig>(Tovra::TovraConfigAsset::Load(world.resources()));
    StartGameConfig(world, publisher);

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
    // Every analytics event goes through the publisher's fan-out to its loggers.
    Tovra::TovraLogger& fanOut = Tovra::TovraLogger::Init(world);
    // Advertising, on the simulated network (the desktop has no mediation SDK). The publisher layer
    // starts with the splash scene, and the start scene hands it today's rewarded count.
    Tovra::SimulatedAdNetwork::Install(world);
    Tovra::ApplyServiceAddresses(world);
    // The analytics and attribution destinations of the event fan-out.
    fanOut.AddLogger(&world.Emplace<Tovra::FirebaseLogger>());
    fanOut.AddLogger(&world.Emplace<Tovra::AdjustLogger>(Tovra::AdjustLogger::FromAsset(world.resources())));
    // The rank service's client exists, and hears every event, only when its server is configured.
    if (Tovra::ServerLogger* rank = Tovra::ServerLogger::CreateIfConfigured(world)) fanOut.AddLogger(rank);
    return true;
}

}  // namespace zavrik
