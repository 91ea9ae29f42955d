/*
 * Keeps a world's settings and its install, day and session counters in the preference store, and
 * builds analytics events and the update notice on them. Init loads the stored values, settles the
 * quality and starts the update fetch; LoadUserData has to run before LogSession, because it sets
 * the flags that decide which events go out. A small behaviour repeats that pair when the
 * application returns from the background. The static logging functions end in Log, which finds
 * the configuration through the current world. A fetched update document is stored first and then
 * judged by DueNotice.
 */
#include "services/NimbGameConfig.h"

#include <charconv>
#include <string>

#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/DeviceInfo.h"

namespace zavrik {
namespace {

#ifndef ZAVRIK_VERSION_TEXT
#error "the build names the application's version (ZAVRIK_VERSION_TEXT)"
#endif

// Used both to write and to parse the last-open stamp; with another pattern, stamps already stored
// could no longer be read.
constexpr const char* kStampPattern = "yyyyMMddHHmmss";

DateTime UtcNow(World& world) {
    return world.Get<IWallClock>().UtcNow();
}

int64_t NowSeconds(World& world) {
    return UtcNow(world).UnixMilliseconds() / 1000;
}

// Tells the configuration when the application comes back from the background.
struct ReturnFromBackground : Behaviour {
  protected:
    void OnApplicationPause(bool paused) override {
        if (!paused) world().Get<NimbGameConfig>().OnReturnFromBackground(world());
    }
};

// Day of the year, 1..366.
int DayOfYear(DateTime t) {
    // Both operands are midnights, so the division is exact: 1 February lies 31 days after 1
    // January and gives 32.
    return int((t.Date().UnixMilliseconds() - DateTime::FromParts(t.Year(), 1, 1).UnixMilliseconds()) /
               86400000) +
           1;
}

}  // namespace

NimbGameConfig& NimbGameConfig::Instance() {
    return World::Current().Get<NimbGameConfig>();
}

std::unique_ptr<NimbGameConfig> NimbGameConfig::CreateDefault(World&) {
    auto c = std::make_unique<NimbGameConfig>();
    c->versionText_ = ZAVRIK_VERSION_TEXT;
    return c;
}

void NimbGameConfig::Init(World& world) {
    PreferenceStore& prefs = world.Get<PreferenceStore>();
    // The default -1 stands for "nothing stored" and makes ChooseQuality pick a level from the
    // memory size.
    quanlityLevel = prefs.GetInt(kQualityLevel, -1);
    shadowOn = prefs.GetInt(kShadowOn, 1) == 1;
    LoadUserData(world, true);
    checkData = prefs.GetString(kCheckData, "");
    ChooseQuality(world);
    if (initAds) initAds();
    StartUpdateCheck(world);
    // The listener survives scene loads, and the search keeps a second Init from adding another
    // one.
    if (!world.FindObjectOfType<ReturnFromBackground>()) {
        GameObject* host = world.CreateObject("NimbGameConfig");
        world.DontDestroyOnLoad(host);
        host->AddComponent<ReturnFromBackground>();
    }
    _isInitialized = true;
    LogSession();
}

void NimbGameConfig::LoadUserData(World& world, bool fromStart) {
    PreferenceStore& prefs = world.Get<PreferenceStore>();
    const std::string stored = prefs.GetString(kTimeInstall, "");
    int64_t t = 0;
    auto r = std::from_chars(stored.data(), stored.data() + stored.size(), t);
    // The whole text must be a positive number: "12x" stops the parser before the end, and "-5"
    // parses but fails the last test. Both are treated like a missing value.
    if (stored.empty() || r.ec != std::errc() || r.ptr != stored.data() + stored.size() || t <= 0) {
        // First open (or a value that cannot be read: the installation starts again from now).
        t = NowSeconds(world);
        prefs.SetString(kTimeInstall, std::to_string(t));
        _isFistOpen = true;
    } else {
        _isFistOpen = false;
    }
    _timeInstall = t;

    const DateTime now = UtcNow(world);
    const std::string last = prefs.GetString(kTimeLastOpen, "");
    if (last.empty()) {
        prefs.SetString(kTimeLastOpen, now.Format(kStampPattern));
        _isFistToday = true;
    } else {
        _isFistToday = false;
        if (std::optional<DateTime> then = DateTime::ParseExact(last, kStampPattern)) {
            // The year is compared too, since day 60 comes round every year. The test is for
            // difference, not for later, so a clock set back across midnight also counts as a new
            // day. The stamp is rewritten only on a new day and so holds that day's first open.
            if (then->Year() != now.Year() || DayOfYear(*then) != DayOfYear(now)) {
                _isFistToday = true;
                prefs.SetString(kTimeLastOpen, now.Format(kStampPattern));
            }
        } else {
            log::Warn("NimbGameConfig: the last open \"{}\" cannot be read; the day is left as it is", last);
        }
    }
    // With 4 stored, a start makes it 5; a return on the same day keeps 5, and a return on the
    // next day makes it 6.
    if (fromStart || _isFistToday) {
        _userSessionID = prefs.GetInt(kUserSession, 0) + 1;
        prefs.SetInt(kUserSession, _userSessionID);
    }
    prefs.Flush();
}

// LoadUserData works out both flags afresh. The install time is normally stored by now, so the
// first-open flag drops to false and "first_open" is not sent again, while a new day still sends
// "today_open" and "user_session".
void NimbGameConfig::OnReturnFromBackground(World& world) {
    LoadUserData(world, false);
    if (_isFistToday) LogSession();
}

void NimbGameConfig::ChooseQuality(World& world) {
    if (quanlityLevel < 0) {
        const int64_t m = world.Get<DeviceInfo>().systemMemoryMegabytes;
        // 4096 MB gives level 3 with shadows, 3000 MB gives level 2 without. SettingQuantity then
        // stores the result, so later starts find a level and skip this choice, which would
        // otherwise overwrite the shadow setting.
        quanlityLevel = m >= 6001 ? 4 : m >= 3401 ? 3 : m >= 1401 ? 2 : m >= 601 ? 1 : 0;
        shadowOn = m >= 3401;
    }
    SettingQuantity(world);
}

void NimbGameConfig::SettingQuantity(World& world, int32_t level) {
    quanlityLevel = level;
    SettingQuantity(world);
}

void NimbGameConfig::SettingQuantity(World& world) {
    // The frame rate is the platform's (the display's refresh, at most 60); only the choice is kept.
    PreferenceStore& prefs = world.Get<PreferenceStore>();
    prefs.SetInt(kQualityLevel, quanlityLevel);
    prefs.SetInt(kShadowOn, shadowOn ? 1 : 0);
}

int64_t NimbGameConfig::SecondsSinceInstall(World& world) const {
    return NowSeconds(world) - _timeInstall;
}

// Unlike SecondsSinceInstall, this may move the install time, in memory and in the store together
// so that they agree. With an install at 1000 and the clock at 900, it becomes 900 and the result
// is 0; at 960 the result is 60.
double NimbGameConfig::GetTimePlay() {
    World& world = World::Current();
    NimbGameConfig& c = world.Get<NimbGameConfig>();
    const int64_t now = NowSeconds(world);
    if (c._timeInstall <= 0 || now < c._timeInstall) {
        c._timeInstall = now;
        world.Get<PreferenceStore>().SetString(kTimeInstall, std::to_string(now));
        return 0;
    }
    return double(now - c._timeInstall);
}

// Gives "android-website" for WEBSITE and "android-store" for any other value.
std::string NimbGameConfig::PlatformLogin() const {
    return Platform() + (androidBuildType == AndroidBuildType::WEBSITE ? "-website" : "-store");
}

GameLogHeader NimbGameConfig::LogHeader(World& world) const {
    const DeviceInfo& device = world.Get<DeviceInfo>();
    return GameLogHeader{versionText_, gameName, PlatformLogin(), device.deviceModel,
                         device.deviceUniqueIdentifier};
}

// Looks up with CurrentOrNull and Find, so it answers false when there is no world or
// configuration. The logging functions call it first, and only then rely on World::Current and the
// sender pointer.
bool NimbGameConfig::IsNimbAnalysticActive() {
    World* w = World::CurrentOrNull();
    NimbGameConfig* c = w ? w->Find<NimbGameConfig>() : nullptr;
    return c && c->nimbAnalystics && !c->isDeveloper;
}

void NimbGameConfig::LogSession() {
    if (!IsNimbAnalysticActive()) return;
    NimbGameConfig& c = Instance();
    if (c._isFistOpen) Log("first_open");
    if (c._isFistToday) Log("today_open");
    // Event parameters are one flat list in which each name is followed by its value.
    Log("user_session", {std::string("number"), c._userSessionID});
}

void NimbGameConfig::Log(const std::string& key, const EventParams& parameters) {
    if (!IsNimbAnalysticActive()) return;
    World& world = World::Current();
    NimbGameConfig& c = world.Get<NimbGameConfig>();
    c.nimbAnalystics->Log(world, c.LogHeader(world), key, parameters);
}

void NimbGameConfig::LogNimbOnly(const std::string& key, const EventParams& parameters) {
    Log(key, parameters);
}

void NimbGameConfig::LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, const std::string& placement,
                            const EventParams& keyValues) {
    if (!IsNimbAnalysticActive()) return;
    EventParams p = keyValues;
    // The caller's pairs come first and the three fixed pairs follow, on a copy, so the caller's
    // list stays unchanged.
    p.insert(p.end(), {std::string("type"), GameLoggerAdsTypeText(adsType), std::string("state"),
                       GameLoggerAdsStateText(state), std::string("placement"), placement});
    Log("log_ads", p);
}

void NimbGameConfig::LogAdsBanner() {
    Log("ad_show_banner");
}

void NimbGameConfig::LogAdRevenue(const NimbImpressionData& d) {
    Log("ad_revenue", {std::string("ad_ad_id"), d.adUnitIdentifier, std::string("ad_ad_network"),
                       d.networkName, std::string("ad_ad_type"), d.adType, std::string("ad_mediation"),
                       d.source, std::string("ad_country"), d.countryCode, std::string("currency"),
                       d.currency, std::string("revenue"), d.revenue});
}

void NimbGameConfig::StartUpdateCheck(World& world) {
    if (urlCheck.rfind("https://", 0) != 0) return;
    HttpClient* http = world.Find<HttpClient>();
    if (!http) return;
    HttpRequest request;
    request.url = urlCheck;
    request.timeoutSeconds = kUpdateFetchSeconds;
    // The callback uses this object and the world by reference; holding the handle in a member
    // ties the request to the configuration's lifetime instead of to this call.
    updateFetch_ =
        http->Send(std::move(request), [this, &world](const HttpResponse& r) { OnUpdateDocument(world, r); });
}

void NimbGameConfig::OnUpdateDocument(World& world, const HttpResponse& r) {
    if (!r.IsSuccess() || r.body.empty()) {
        log::Info("update notice: no document ({})",
                  r.error.empty() ? "status " + std::to_string(r.status) : r.error);
        return;
    }
    // The document is stored before it is parsed. A failed fetch returns above and leaves the
    // earlier document in place.
    checkData = r.body;
    world.Get<PreferenceStore>().SetString(kCheckData, checkData);
    CheckLock();
}

// Parses the stored text on each call, so the answer follows the current document and version
// text. An unreadable document is logged and counts as no notice.
std::optional<UpdateNotice> NimbGameConfig::DueNotice() const {
    if (checkData.empty()) return std::nullopt;
    std::string error;
    std::optional<NimbCheckData> data = NimbCheckData::Parse(checkData, &error);
    if (!data) {
        log::Warn("update notice: the document cannot be read: {}", error);
        return std::nullopt;
    }
    if (!data->IsShowPopup(versionText_)) return std::nullopt;
    return UpdateNotice::From(*data, productName, searchSiteUrl);
}

bool NimbGameConfig::CheckLock() {
    std::optional<UpdateNotice> notice = DueNotice();
    // The screen framework may not have set its function yet; a due notice then gives false and
    // stays due for a later call.
    if (!notice || !showUpdateNotice) return false;
    return showUpdateNotice(*notice);
}

std::string GameLoggerAdsTypeText(GameLoggerAdsType type) {
    switch (type) {
        case GameLoggerAdsType::INTERSTITIAL:
            return "INTERSTITIAL";
        case GameLoggerAdsType::REWARDED:
            return "REWARDED";
        case GameLoggerAdsType::REWARDED_INTER:
            return "REWARDED_INTER";
        case GameLoggerAdsType::OPEN_ADS:
            return "OPEN_ADS";
        case GameLoggerAdsType::BANNER_COLLAP:
            return "BANNER_COLLAP";
    }
    // Reached for a number cast to the enum that matches no case: 7 gives "7", so the event still
    // carries a usable value.
    return std::to_string(int32_t(type));
}

std::string GameLoggerAdsStateText(GameLoggerAdsState state) {
    switch (state) {
        case GameLoggerAdsState::SHOW:
            return "SHOW";
        case GameLoggerAdsState::COMPLETE:
            return "COMPLETE";
        case GameLoggerAdsState::FAIL:
            return "FAIL";
    }
    // Same fallback as for the types: an unlisted state 3 gives "3".
    return std::to_string(int32_t(state));
}

}  // namespace zavrik
