#include "app/GameSession.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "app/AppContent.h"
#include "app/BattleStart.h"
#include "app/GameBoot.h"
#include "app/Views.h"
#include "battle/BattleAutopilot.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "framework/LPopup.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "platform/sdl/SdlPlatform.h"
#include "publisher/TovraAdsSdk.h"
#include "screens/RunScreensDirector.h"
#include "screens/RunScreensSetup.h"
#include "services/Extensions.h"
#include "services/FileHelper.h"
#include "ui/UiSprites.h"

namespace zavrik {
namespace {

// The screen framework at work: a popup that closes itself through its own button and toasts.
void StartLayerDemo() {
    LPopup::OpenPopup("Zavrik", "A message box of the screen framework. Press OK to close it.", "OK", "",
                      nullptr, true, false);
    auto* notify = NimbNotifyController::Instance();
    notify->AddNotify("Welcome back!", TypeNotify::Normal);
    notify->AddNotify("Gold collected", TypeNotify::Success);
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
}

// The advertising layer at work: the banner, then a rewarded video as soon as one has loaded, with
// the toast a rewarded button shows for each outcome.
void StartAdsDemo(Behaviour* host) {
    Tovra::TovraAdsSdk::ShowBanner();
    Extensions::StartActionWaitUntil(
        host, [] { return Tovra::TovraAdsSdk::IsRewardedReady(); },
        [] {
            Tovra::TovraAdsSdk::ShowRewarded(
                [](bool ok) {
                    NimbNotifyController::Instance()->AddNotify(
                        ok ? "Reward granted" : "Ads are loading, Please try again!",
                        ok ? TypeNotify::Success : TypeNotify::Error);
                },
                "UI_LTitle_BtAdsDemo");
        });
}

}  // namespace

GameSession::GameSession(const AppOptions& options, AppPlatform& platform)
    : options_(options), platform_(platform), world_(std::make_unique<World>(options.seed)) {
    world_->platform() = platform_.Services();
    world_->camera().screenSize = platform_.ScreenSize();
    platform_.Connect(*world_, [this] { Quit(); });
}

GameSession::~GameSession() {
    Quit();
    world_.reset();
}

Resources GameSession::AssetRoots(const AppOptions& o) {
    std::vector<std::string> roots;
    for (const std::string& dir : o.assetDirs) roots.push_back(std::filesystem::absolute(dir).string());
    for (const std::string& r : Resources::DiscoverRoots()) roots.push_back(r);
    return Resources(std::move(roots));
}

std::string GameSession::DataFolder(const AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    std::string folder = platform::DefaultDataFolder();
    if (!folder.empty()) return folder;
    // No per-user folder from the system: the XDG rule by hand.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/Tovra/Zavrik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Tovra/Zavrik";
    return (std::filesystem::temp_directory_path() / "Tovra-Zavrik").string();
}

bool GameSession::Boot(std::string& error) {
    World& w = *world_;
    w.resources() = AssetRoots(options_);
    FileHelper::SetDataFolder(DataFolder(options_));
    if (!BootGame(w, error)) return false;

    auto& content = w.Emplace<AppContent>();
    content.Load(w.platform().renderer, w.resources());
    int clips = content.PreloadSounds(w.platform().audio, w.resources());
    log::Info("{} sound clips loaded", clips);
    w.Get<UiSprites>().UseAtlas(content.atlas.get());

    NimbLayerController::Create();
    RunScreensDirector& runScreens = InstallRunScreens(w);
    if (options_.bot) {
        if (!StartBattleScene(w, content, error)) return false;
        auto* bot = w.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(options_.seed);
        bot->carelessChance = 1 - options_.botSkill;
        bot->keepPlaying = !options_.headless;            // in a window it plays on until the window closes
        if (!options_.headless) bot->answerDelay = 1.5f;  // long enough to see each screen
        return true;
    }
    GameObject* view = w.CreateObject(options_.gallery ? "Gallery" : "Title");
    Behaviour* shown = nullptr;
    if (options_.gallery)
        shown = view->AddComponent<GalleryView>(content);
    else
        shown = view->AddComponent<TitleView>(content);
    // The title's start screen leads into the battle.
    if (auto* title = dynamic_cast<TitleView*>(shown); title && !options_.layerDemo && !options_.adsDemo) {
        runScreens.startBattle = [title](std::string& e) { return title->StartBattle(e); };
        NimbLayerController::Instance()->ShowLayer("LTitleStart");
    }
    if (options_.layerDemo) StartLayerDemo();
    if (options_.adsDemo) StartAdsDemo(shown);
    return true;
}

void GameSession::Run() {
    World& w = *world_;
    while (std::optional<float> dt = platform_.BeginFrame(w.input())) {
        w.camera().screenSize = platform_.ScreenSize();
        w.Step(*dt);
        list_.Clear();
        w.BuildDrawList(list_);
        list_.Sort();
        platform_.EndFrame(list_);
    }
    Quit();
}

void GameSession::Quit() {
    if (quitSent_ || !world_) return;
    quitSent_ = true;
    world_->SendApplicationQuit();
}

bool GameSession::Finish(std::ostream& out, std::string& error) {
    World& w = *world_;
    if (auto* g = w.FindObjectOfType<GalleryView>())
        out << fmt::format("gallery: {} models in {} cells ({} x {})\n", g->gallery().ModelCount(),
                           g->gallery().cells().size(), g->gallery().columns(), g->gallery().rows());
    if (auto* content = w.Find<AppContent>())
        log::Info("{} atlas textures loaded; resident memory {:.1f} MB",
                  content->atlas ? content->atlas->TextureCount() : 0, AppContent::ResidentMegabytes());
    if (options_.headless)
        out << fmt::format(
            "zavrik headless: {} frames, {:.2f} s simulated, seed {}, {} objects, {} behaviours, "
            "{} routines, {} tweens, {} draw commands in the last frame\n",
            w.time().frameCount, w.time().time, options_.seed, w.roots().size(), w.BehaviourCount(),
            w.routines().Count(), w.tweens().ActiveCount(), list_.commands.size());
    return platform_.Finish(error);
}

}  // namespace zavrik
