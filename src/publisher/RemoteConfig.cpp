#include "publisher/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/AppUtils.h"

namespace zavrik::Tovra {
namespace {

constexpr float kDefaultInterstitialSeconds = 60;

template <typename T>
void ReadField(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) out = it->get<T>();
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

RemoteConfig& RemoteConfig::CONFIG() {
    return World::Current().Get<RemoteConfig>();
}

void RemoteConfig::DecodeData() {
    if (!adsConfigStr.empty()) {
        try {
            auto j = nlohmann::json::parse(adsConfigStr);
            if (j.is_null()) {
                adsConfig.reset();
            } else {
                if (!j.is_object()) throw std::runtime_error("the pacing record is not a JSON object");
                AdsConfig c;
                ReadField(j, "timeStartToShowBanner", c.timeStartToShowBanner);
                ReadField(j, "timeStartToShowAppOpen", c.timeStartToShowAppOpen);
                ReadField(j, "showAppOpenFirst", c.showAppOpenFirst);
                ReadField(j, "timeBetweenShowBannerCollapsible", c.timeBetweenShowBannerCollapsible);
                ReadField(j, "listTimeBetweenShowInterstitial", c.listTimeBetweenShowInterstitial);
                ReadField(j, "listTimeStartToShowInterstitial", c.listTimeStartToShowInterstitial);
                adsConfig = std::move(c);
            }
        } catch (const std::exception& e) {
            log::Error("RemoteConfig adsConfigStr: {}", e.what());
            adsConfig = AdsConfig{};
        }
    }
    if (!blockAdsStr.empty()) {
        setBlockAds.clear();
        size_t start = 0;
        for (;;) {
            size_t comma = blockAdsStr.find(',', start);
            setBlockAds.insert(Trim(blockAdsStr.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
}

bool RemoteConfig::IsUpAppVersion() const {
    return upAppVersion > 0 && AppUtils::GetAppVersion() >= upAppVersion;
}

bool RemoteConfig::IsShowAppOpenFirst() const {
    return !isTestMode && adsConfig && !IsUpAppVersion() && adsConfig->showAppOpenFirst;
}

float RemoteConfig::GetTimeStartToShowBanner() const {
    return isTestMode || !adsConfig ? 0 : adsConfig->timeStartToShowBanner;
}

float RemoteConfig::GetTimeStartToShowAppOpen() const {
    return isTestMode || !adsConfig ? 0 : adsConfig->timeStartToShowAppOpen;
}

float RemoteConfig::GetTimeStartToShowInterstitial() const {
    if (isTestMode) return 0;
    if (adsConfig && !adsConfig->listTimeStartToShowInterstitial.empty())
        return adsConfig->listTimeStartToShowInterstitial[0];
    return kDefaultInterstitialSeconds;
}

float RemoteConfig::GetTimeBetweenShowInterstitial(float elapsed) const {
    if (isTestMode) return 0;
    if (!adsConfig || adsConfig->listTimeStartToShowInterstitial.empty() ||
        adsConfig->listTimeBetweenShowInterstitial.empty())
        return kDefaultInterstitialSeconds;
    const auto& starts = adsConfig->listTimeStartToShowInterstitial;
    const auto& gaps = adsConfig->listTimeBetweenShowInterstitial;
    for (size_t i = starts.size(); i-- > 0;)
        if (starts[i] < elapsed) return i < gaps.size() ? gaps[i] : gaps.back();
    return kDefaultInterstitialSeconds;
}

}  // namespace zavrik::Tovra
