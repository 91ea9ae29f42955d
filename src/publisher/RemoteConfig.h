#pragma once
// The publisher's remote settings: the advertising pacing record, the placements whose
// advertisements are skipped, the switch that stops the advertising reports and the app version from
// which the non-rewarded advertisements stop. One record per world (`RemoteConfig::CONFIG()`),
// created with the built-in values below; a remote fetch replaces the values and runs DecodeData.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

// Pacing of the advertisements, seconds throughout.
struct AdsConfig {
    float timeStartToShowBanner = 0;              // wall clock after the first open
    float timeStartToShowAppOpen = 0;             // wall clock after the first open
    bool showAppOpenFirst = true;                 // an app-open advertisement at the first start
    float timeBetweenShowBannerCollapsible = 30;  // not read
    // Minimum game-clock gap between full-screen advertisements, by stage.
    std::vector<float> listTimeBetweenShowInterstitial{30, 22};
    // Stage thresholds on the wall clock after the first open; element 0 is also the delay before
    // the first interstitial.
    std::vector<float> listTimeStartToShowInterstitial{60, 300};

    bool operator==(const AdsConfig&) const = default;
};

struct RemoteConfig {
    int32_t upAppVersion = -1;
    std::string adsConfigStr;  // JSON text of `adsConfig`
    bool logEnable = true;
    std::optional<AdsConfig> adsConfig = AdsConfig{};
    std::string blockAdsStr = "test1,test2";
    std::set<std::string> setBlockAds;  // stays empty until DecodeData runs
    // Test scenes: every start delay and gap is 0 and no first app-open advertisement shows.
    bool isTestMode = false;

    // The current world's record.
    static RemoteConfig& CONFIG();
    static std::unique_ptr<RemoteConfig> CreateDefault(World&) { return std::make_unique<RemoteConfig>(); }

    void SetTestMode() { isTestMode = true; }

    // Takes a fetched set of remote values: a JSON object of key -> value ("upAppVersion",
    // "adsConfigStr", "logEnable", "blockAdsStr"). Values normally arrive as text and are converted to
    // the field's type; a value already of that type (a number, a bool, the pacing record as an
    // object) is taken as it is. Keys without a field are ignored, fields without a key (or with
    // null) keep their built-in values. On success the new record replaces the current world's
    // record (keeping its test mode) and is decoded; true. When the text is not a JSON object or one
    // value cannot be converted, the load is abandoned with `error` set and the logged reason, and
    // the previous record stays in force; false.
    static bool LoadFromJsonText(std::string_view text, std::string* error = nullptr);
    // Builds the record LoadFromJsonText would make, without installing or decoding it.
    static std::optional<RemoteConfig> ParseJsonText(std::string_view text, std::string& error);
    // The remote fields and the decoded pacing record as JSON text (for the log).
    std::string ToJsonText() const;
    // Reads `adsConfigStr` into `adsConfig` (the defaults when it is not a valid record, with the
    // error logged) and `blockAdsStr` into `setBlockAds` (split at ",", pieces trimmed); an empty
    // text leaves its field as it was.
    void DecodeData();

    bool IsBlockAds(const std::string& placement) const { return setBlockAds.count(placement) > 0; }
    // upAppVersion > 0 and the running version number is at least upAppVersion.
    bool IsUpAppVersion() const;
    bool IsShowAppOpenFirst() const;
    float GetTimeStartToShowBanner() const;
    float GetTimeStartToShowAppOpen() const;
    float GetTimeStartToShowInterstitial() const;
    // The gap between full-screen advertisements `elapsed` seconds after the first open: the gap of
    // the highest stage whose threshold is below `elapsed` (the last gap when the gap list is
    // shorter), 60 before the first stage or without both lists.
    float GetTimeBetweenShowInterstitial(float elapsed) const;

    bool operator==(const RemoteConfig&) const = default;
};

}  // namespace zavrik::Tovra
