#pragma once
// The application's settings object: installs, days and sessions counted in the preference store
// (UTC), the graphics quality level, the developer switch, the framework's analytics entry point
// (`Log*`, sent to the game log through `NimbAnalytics`) and the optional update notice. One per
// world (`world.Get<NimbGameConfig>()`); the boot fills the authored fields, then calls Init.
//
//   NimbGameConfig::Log("play_game", {});
//   NimbGameConfig::Log("level", {std::string("number"), int32_t(3)});

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "services/IAnalytics.h"
#include "services/NimbAnalytics.h"
#include "services/NimbCheckData.h"

namespace zavrik {

class World;

enum class AndroidBuildType : int32_t { STORE = 0, WEBSITE = 1 };
enum class GameLoggerAdsType : int32_t {
    INTERSTITIAL = 0,
    REWARDED = 1,
    REWARDED_INTER = 2,
    OPEN_ADS = 3,
    BANNER_COLLAP = 4
};
enum class GameLoggerAdsState : int32_t { SHOW = 0, COMPLETE = 1, FAIL = 2 };

// One paid advertisement impression.
struct NimbImpressionData {
    std::string countryCode, networkName, currency, adUnitIdentifier;
    double revenue = 0;
    std::string source, adType;
};

class NimbGameConfig {
  public:
    static constexpr const char* kQualityLevel = "QUANLITY_LEVEL";
    static constexpr const char* kShadowOn = "SHADOW_ON";
    static constexpr const char* kCheckData = "CHECK_DATA";
    static constexpr const char* kTimeInstall = "TIME_INSTALL";
    static constexpr const char* kTimeLastOpen = "TIME_LASTOPEN";
    static constexpr const char* kUserSession = "USER_SESSION";
    static constexpr double kUpdateFetchSeconds = 5;

    // The configuration of the current world (made on first use).
    static NimbGameConfig& Instance();
    static std::unique_ptr<NimbGameConfig> CreateDefault(World& world);

    // ---- authored ----
    std::string gameName;     // "g" of every game-log record
    std::string productName;  // what the update notice's web search looks for
    AndroidBuildType androidBuildType = AndroidBuildType::STORE;
    std::string urlCheck;       // the update-notice document; fetched only when it is an https address
    std::string searchSiteUrl;  // the web search of the update notice when its document names no link
    // The game-log sender; analytics are off without one.
    std::unique_ptr<NimbAnalytics> nimbAnalystics;
    // Developer switch: no analytics at all; advertising off; the developer overlay.
    bool isDeveloper = false;
    // Starts the framework's advertising facade (step 6 of the start); set by the boot.
    std::function<void()> initAds;
    // Shows an update notice; true when it opened. Set by the screen framework.
    std::function<bool(const UpdateNotice&)> showUpdateNotice;

    // ---- state ----
    std::string checkData;       // the last update-notice document
    int32_t quanlityLevel = -1;  // 0..4, -1 = not chosen yet
    bool shadowOn = true;
    // First-open time of the installation, whole seconds since 1970-01-01 UTC. Kept as a whole
    // number: a single-precision float of today's date is only good to two minutes, which is the
    // size of the "first two minutes after install" rules that read it.
    int64_t _timeInstall = 0;
    bool _isFistOpen = false;
    bool _isFistToday = false;
    int32_t _userSessionID = 0;
    bool _isInitialized = false;

    // The start: quality and shadows from the store, the session count (LoadUserData(true)), the
    // last update document, the quality choice, the advertising facade, the update fetch, then
    // `_isInitialized` and the session events (LogSession). From then on a return from the
    // background on a new UTC day counts a session and sends the session events.
    void Init(World& world);
    // Counts the install, the day and the session in the preference store (UTC) and flushes it.
    void LoadUserData(World& world, bool fromStart);
    // Called when the application comes back from the background.
    void OnReturnFromBackground(World& world);

    // Quality: a stored level is kept; without one it follows the system memory (MB): >= 6001: 4,
    // >= 3401: 3 (both with shadows), >= 1401: 2, >= 601: 1, else 0 (without shadows).
    void ChooseQuality(World& world);
    void SettingQuantity(World& world, int32_t level);
    void SettingQuantity(World& world);  // stores the current level and the shadow switch
    void SetShadowOn(bool isOn) { shadowOn = isOn; }

    // Seconds since the first open, by the world's wall clock (negative when the clock was set back).
    int64_t SecondsSinceInstall(World& world) const;
    // Seconds since the first open; a clock set back before the install (or no install time) makes
    // now the install time and gives 0.
    static double GetTimePlay();

    static std::string Platform() { return "android"; }
    std::string PlatformLogin() const;
    static std::string PlatformDownloadAsset() { return "android"; }
    // The application's version text, from the build (the settings screen shows it translated).
    const std::string& VersionGame() const { return versionText_; }
    void SetVersionGame(std::string text) { versionText_ = std::move(text); }
    // The header of every game-log record of this installation.
    GameLogHeader LogHeader(World& world) const;

    // ---- analytics (nothing is sent in developer builds or without a sender) ----
    static bool IsNimbAnalysticActive();
    static void LogSession();
    static void Log(const std::string& key, const EventParams& parameters = {});
    static void LogNimbOnly(const std::string& key, const EventParams& parameters = {});
    static void LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, const std::string& placement,
                       const EventParams& keyValues = {});
    static void LogAdsBanner();
    static void LogAdRevenue(const NimbImpressionData& data);

    // ---- update notice ----
    // Fetches `urlCheck` (https only, 5 s) once; a non-empty reply is stored and checked.
    void StartUpdateCheck(World& world);
    // The fetch's reply: a successful, non-empty one becomes `checkData` (stored) and is checked;
    // anything else is ignored.
    void OnUpdateDocument(World& world, const HttpResponse& reply);
    // Shows the notice of `checkData` when it is due for the running version; true when shown.
    bool CheckLock();
    // The notice `checkData` asks for with the running version, or none (no document, one that does
    // not parse, or not due).
    std::optional<UpdateNotice> DueNotice() const;

  private:
    std::string versionText_;
    HttpRequestHandle updateFetch_;
};

// "INTERSTITIAL", "REWARDED", ...; "SHOW", "COMPLETE", "FAIL".
std::string GameLoggerAdsTypeText(GameLoggerAdsType type);
std::string GameLoggerAdsStateText(GameLoggerAdsState state);

}  // namespace zavrik
