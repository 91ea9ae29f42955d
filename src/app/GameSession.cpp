/*
 * Runs one game on a world it owns, from boot through the frame loop to the closing report. Boot
 * sets the asset roots and data folder, starts the services, loads the content, then opens the
 * gallery, the splash or the game scene itself. Run passes each frame from the platform's input
 * through the world's step to a sorted draw list, which the platform presents. Boot must succeed
 * before Run, and Finish reads the world and the last draw list, so it belongs before the session
 * is destroyed. The quit message goes out once, whichever caller asks first.
 */
#include "app/GameSession.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "app/AppContent.h"
#include "app/BattleStart.h"
#include "app/DbusNotifications.h"
#include "app/GameBoot.h"
#include "app/ProcessAge.h"
#include "app/ReplaySession.h"
#include "app/Views.h"
#include "battle/BattleAutopilot.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/LPopup.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "platform/sdl/SdlPlatform.h"
#include "profile/DatabaseController.h"
#include "publisher/SimulatedAdNetwork.h"
#include "publisher/TovraAdsSdk.h"
#include "publisher/TovraSdk.h"
#include "screens/LRank.h"
#include "screens/LReward.h"
#include "screens/RunScreensDirector.h"
#include "screens/RunScreensSetup.h"
#include "screens/SceneList.h"
#include "screens/SceneStart.h"
#include "screens/SplashScene.h"
#include "screens/StartupProgress.h"
#include "services/Extensions.h"
#include "services/FileHelper.h"
#include "services/NimbDeepLinkManager.h"
#include "services/NimbGameConfig.h"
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
                "UI_AdsDemo");
        });
}

// A screen opened by name for review once the game scene has shown its main menu; the ladder shows
// the player's standing, the reward summary a sample of rewards.
void OpenOverTheMenu(Behaviour& host, const std::string& name) {
    // The first function is the condition and the second the action. The action uses the
    // controller without a null test, because the condition has already required it.
    Extensions::StartActionWaitUntil(
        &host,
        [] {
            NimbLayerController* lc = NimbLayerController::Instance();
            return lc && lc->GetLayer("LMainMenu") && lc->GetLayer("LMainMenu")->isLayerAnimOpenDone;
        },
        [name] {
            NimbLayerController* lc = NimbLayerController::Instance();
            // The name becomes a JSON path under the controller's folder: "LRank" is looked up as
            // path + "/LRank.json". An unknown name is logged and the game goes on with its menu.
            if (!World::Current().resources().Resolve(lc->path + "/" + name, {".json"})) {
                log::Error("--open: there is no screen named {}", name);
                return;
            }
            NimbLayer* layer = lc->ShowLayer(name);
            // These two screens need content after they are shown; the casts give null for other
            // layers, which stay as ShowLayer left them.
            if (auto* rank = dynamic_cast<LRank*>(layer)) rank->RankNow();
            if (auto* reward = dynamic_cast<LReward*>(layer))
                reward->ShowReward({{BonusType::HEART, 2}, {BonusType::BOOM, 1}, {BonusType::MONEY, 500}},
                                   false);
        });
}

}  // namespace

// The options and the platform are held by reference, so the caller must keep both alive for as
// long as the session.
GameSession::GameSession(const AppOptions& options, AppPlatform& platform)
    : options_(options), platform_(platform), world_(std::make_unique<World>(options.seed)) {
    world_->platform() = platform_.Services();
    world_->camera().screenSize = platform_.ScreenSize();
    // The platform can ask for the quit through this callback, besides the end of Run and the
    // destructor. It captures the session itself, so it is tied to the session's lifetime.
    platform_.Connect(*world_, [this] { Quit(); });
}

// The quit goes out while the world still exists. The world is then destroyed in the body, while
// the session's other members are still alive.
GameSession::~GameSession() {
    Quit();
    world_.reset();
}

Resources GameSession::AssetRoots(const AppOptions& o) {
    std::vector<std::string> roots;
    // Relative folders are resolved against the working directory of this moment, so a later
    // change of directory does not move them.
    for (const std::string& dir : o.assetDirs) roots.push_back(std::filesystem::absolute(dir).string());
    for (const std::string& r : Resources::DiscoverRoots()) roots.push_back(r);
    return Resources(std::move(roots));
}

// The first source that gives a non-empty folder wins. An environment variable that is set but
// empty counts as unset.
std::string GameSession::DataFolder(const AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    std::string folder = platform::DefaultDataFolder();
    if (!folder.empty()) return folder;
    // No per-user folder from the system: the XDG rule by hand.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/Tovra/Zavrik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Tovra/Zavrik";
    // The last resort when neither variable helps; a system may clear its temporary folder, and
    // the saved data with it.
    return (std::filesystem::temp_directory_path() / "Tovra-Zavrik").string();
}

bool GameSession::Boot(std::string& error) {
    World& w = *world_;
    // The asset roots and the data folder come first because BootGame expects both to be in place.
    w.resources() = AssetRoots(options_);
    FileHelper::SetDataFolder(DataFolder(options_));
    if (!options_.record.empty() && !StartRecording(w, options_, error)) return false;
    // The desktop's notification service, in a window only (headless runs leave the desktop alone).
    if (!options_.headless)
        if (auto notifications = DbusNotifications::Connect())
            w.Add<INotificationService>(std::move(notifications));
    // Known before the configuration starts: a developer build sends no analytics from its start on.
    w.Get<NimbGameConfig>().isDeveloper = options_.developer;
    if (!BootGame(w, error)) return false;
    // The link manager is looked up after BootGame, and a world without one simply ignores the
    // launch link.
    if (auto* links = w.Find<NimbDeepLinkManager>()) links->SetLaunchLink(options_.link);
    if (!options_.language.empty() && !NimbLanguage::SetLanguage(options_.language)) {
        error = "--language: there is no language table '" + options_.language + "' (see assets/i18n)";
        return false;
    }
    // The cast is null for another ad network, which then keeps its own settings. For the
    // simulated one the current settings are copied and three are replaced, so the others keep
    // their values.
    if (auto* ads = dynamic_cast<Tovra::SimulatedAdNetwork*>(w.Find<Tovra::IAdMediation>())) {
        Tovra::SimulatedAdNetwork::Settings s = ads->settings;
        s.loadDelay = options_.adsLoadDelay;
        s.failLoadShare = options_.adsFailLoads;
        s.seed = options_.seed;
        ads->Configure(s);
    }

    // The world owns the content, so the reference can be captured by the "GamePlay" builder below
    // and used long after Boot has returned.
    auto& content = w.Emplace<AppContent>();
    content.Load(w.platform().renderer, w.resources());
    int clips = content.PreloadSounds(w.platform().audio, w.resources());
    log::Info("{} sound clips loaded", clips);
    // Only a plain pointer is handed over; the content keeps the ownership of the atlas.
    w.Get<UiSprites>().UseAtlas(content.atlas.get());

    // The layers outlive the scenes: a screen opened over one scene is kept for the next.
    if (NimbLayerController* lc = NimbLayerController::Create()) w.DontDestroyOnLoad(lc->gameObject());
    // Besides installing the run screens, this gives the behaviour that hosts the waits of the
    // opened layer and the ads demo below.
    RunScreensDirector& runScreens = InstallRunScreens(w);
    // The gallery leaves before the scenes are registered, so gameSceneFrame_ stays -1 and no game
    // scene figure is logged.
    if (options_.gallery) {
        w.CreateObject("Gallery")->AddComponent<GalleryView>(content);
        return true;
    }

    SceneList& scenes = w.Get<SceneList>();
    scenes.Add("Splash", SplashScene::Build);
    scenes.Add("Start", SceneStart::Build);
    scenes.Add("GamePlay", [&content](World& world, std::string& e) {
        return StartBattleScene(world, content, e) != nullptr;
    });
    // Keeps the frame count at which the game scene was loaded; ReportStartupFigures waits for a
    // later count before it logs.
    scenes.onLoaded = [this](const std::string& name) {
        if (name == "GamePlay") gameSceneFrame_ = world_->time().frameCount;
    };
    // This only sets up a wait, so it can precede the first scene and serves both the splash path
    // and the direct one.
    if (!options_.openLayer.empty()) OpenOverTheMenu(runScreens, options_.openLayer);
    // One of these is enough to skip the splash: a bot run goes straight to the game even when its
    // scene option says "Splash".
    const bool direct =
        options_.bot || options_.layerDemo || options_.adsDemo || options_.scene == "GamePlay";
    if (!direct) {
        // With the splash loaded Boot is finished; the code below is for the direct start only.
        if (scenes.Load("Splash")) return true;
        error =
            "The splash scene cannot be loaded (see the log); run the game from its build or install tree.";
        return false;
    }

    // Straight into the game scene: the publisher start and the hand-over of the start scenes, run
    // here without their waits.
    Tovra::TovraSdk::InitOnStartup();
    // The profile is loaded before the hand-over to advertising, and only if nothing has loaded it
    // yet. Without a database both steps are skipped.
    if (auto* db = w.Find<DatabaseController>()) {
        if (!db->IsLoaded()) db->Load();
        SceneStart::HandOverToAdvertising(w);
    }
    if (!StartBattleScene(w, content, error)) return false;
    // In a replayed bot run the answers come from the recording, so no autopilot is created that
    // would add its own. A replay without the bot gets neither.
    if (options_.bot && !options_.replay.empty()) {
        StartReplayAnswers(w);
    } else if (options_.bot) {
        auto* bot = w.CreateObject("Autopilot")->AddComponent<BattleAutopilot>(options_.seed);
        // The skill is turned round into a chance of careless play: a skill of 0.75 gives 0.25,
        // and a skill of 1 gives 0.
        bot->carelessChance = 1 - options_.botSkill;
        bot->keepPlaying = !options_.headless;            // in a window it plays on until the window closes
        if (!options_.headless) bot->answerDelay = 1.5f;  // long enough to see each screen
    }
    if (options_.layerDemo) StartLayerDemo();
    if (options_.adsDemo) StartAdsDemo(&runScreens);
    return true;
}

void GameSession::Run() {
    World& w = *world_;
    // Only an empty optional ends the run. A frame of zero seconds is still stepped and drawn,
    // since the test is for a value and not for its size.
    while (std::optional<float> dt = platform_.BeginFrame(w.input())) {
        // The size is read again before each step, so the world steps and draws with the current
        // screen size.
        w.camera().screenSize = platform_.ScreenSize();
        w.Step(*dt);
        // The list is reused from frame to frame and must start empty. After the loop it still
        // holds the last frame's commands, which Finish counts.
        list_.Clear();
        w.BuildDrawList(list_);
        list_.Sort();
        platform_.EndFrame(list_);
        // Called after the frame has been handed to the platform, so the logged times include the
        // drawing.
        ReportStartupFigures();
    }
    Quit();
}

// Runs after every frame and returns at once when figuresDone_ is set. Each figure has its own
// flag, set before the logging, so a time that cannot be had is not tried again.
void GameSession::ReportStartupFigures() {
    if (figuresDone_) return;
    World& w = *world_;
    SceneList* scenes = w.Find<SceneList>();
    if (!scenes) {
        figuresDone_ = true;
        return;
    }
    if (!splashShown_ && scenes->current() == "Splash") {
        splashShown_ = true;
        if (std::optional<double> ms = ProcessAgeMilliseconds())
            log::Info("start-up: the splash's first frame {:.0f} ms after launch", *ms);
    }
    // The game scene's first frame is the first one presented after the frame that built it.
    if (gameSceneFrame_ >= 0 && w.time().frameCount > gameSceneFrame_) {
        // With the scene built at count 120, this is reached once the count is 121. A start that
        // has no finished waits on record logs nothing, yet the reporting still ends here.
        figuresDone_ = true;
        if (auto* progress = w.Find<StartupProgress>(); progress && progress->waitsDone)
            log::Info("start-up: the game scene's first frame {:.1f} ms after the start scene's waits",
                      std::chrono::duration<double, std::milli>(StartupProgress::Clock::now() -
                                                                *progress->waitsDone)
                          .count());
    }
}

// The flag is set before the message is sent, so a quit requested by a handler of that message
// returns here instead of sending it again.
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
    // The atlas may be absent, which counts as 0 textures. This line goes to the log, while the
    // gallery and headless lines go to `out`.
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
