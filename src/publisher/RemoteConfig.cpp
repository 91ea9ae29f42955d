/*
 * Turns remote JSON into the settings record that paces advertisements, and answers timing
 * questions from it. LoadFromJsonText has ParseJsonText convert the outer document into a fresh
 * record, decodes that with DecodeData, and then assigns it over the world's record. Decoding is a
 * second stage because the pacing record and the block list travel as text inside the outer
 * values. The getters read the decoded forms only, so DecodeData must run after either text
 * changes. Test mode takes the waiting times to zero, and a missing pacing record has its own
 * fallbacks.
 */
#include "publisher/RemoteConfig.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/AppUtils.h"

namespace zavrik::Tovra {
namespace {

constexpr float kDefaultInterstitialSeconds = 60;

using Json = nlohmann::json;

// Seconds of the pacing record: any JSON number a float can hold.
float ToSeconds(const Json& v, const char* key) {
    if (!v.is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    const double d = v.get<double>();
    // Checked before the cast because converting a double beyond the float range is undefined;
    // 1e39 is refused, for example. Negative numbers pass. The exception ends in DecodeData, which
    // then gives up the whole pacing record.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw std::runtime_error(std::string(key) + " is out of range");
    return float(d);
}

// An absent or null key leaves `out` as it was, so the defaults of AdsConfig stand for keys that
// are not sent. The other two overloads follow the same rule.
void ReadField(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) out = ToSeconds(*it, key);
}

void ReadField(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    // get<bool> throws for anything but a JSON bool, so 1 or "true" fails here, unlike the outer
    // fields, where ToBool also takes text.
    if (it != j.end() && !it->is_null()) out = it->get<bool>();
}

void ReadField(const Json& j, const char* key, std::vector<float>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error(std::string(key) + " is not a list");
    // The list is built aside and moved in only when every element converts. An empty list is
    // accepted and replaces the default, which sends the interstitial getters to their 60-second
    // fallback.
    std::vector<float> list;
    for (const Json& v : *it) list.push_back(ToSeconds(v, key));
    out = std::move(list);
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::string Lower(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values, which bytes above
    // 127 have where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A remote value for an int32 field: a whole JSON number, or text holding one.
bool ToInt32(const Json& v, int32_t& out) {
    if (v.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so the two kinds need separate
        // range checks. 3000000000 is refused here instead of wrapping to a negative number, and
        // 12.0 does not get this far because it is a floating-point value.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int32_t>::max())) return false;
            out = int32_t(u);
            return true;
        }
        const int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = int32_t(i);
        return true;
    }
    if (!v.is_string()) return false;
    std::string t = Trim(v.get<std::string>());
    // std::from_chars does not accept a leading plus sign, so it is removed first: " +12 " gives
    // 12.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// A remote value for a bool field: a JSON bool, or the text "true" / "false" in any case.
bool ToBool(const Json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (!v.is_string()) return false;
    const std::string t = Lower(Trim(v.get<std::string>()));
    // Only the two words count: "1" and the number 1 are refused, although the ToBool of
    // FirebaseManager.cpp accepts them.
    if (t != "true" && t != "false") return false;
    out = t == "true";
    return true;
}

// A remote value for a text field; the pacing record may also come as the JSON object itself.
bool ToText(const Json& v, bool objectAllowed, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (!objectAllowed || !v.is_object()) return false;
    // An object is turned back into text so that DecodeData has a single form to parse.
    out = v.dump();
    return true;
}

}  // namespace

// Touches neither the world nor its current record, so a failure has no side effect. Unknown keys
// are ignored whatever they hold.
std::optional<RemoteConfig> RemoteConfig::ParseJsonText(std::string_view text, std::string& error) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the remote values are not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "the remote values are not a JSON object";
        return std::nullopt;
    }
    RemoteConfig rc;
    // Returns true when there is nothing to convert, so an absent or null key keeps the built-in
    // value; false means a value was present but did not fit.
    auto field = [&](const char* key, auto convert) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null() || convert(*it)) return true;
        error = fmt::format("the remote value {} = {} cannot be read as the field's type", key,
                            it->dump(-1, ' ', false, Json::error_handler_t::replace));
        return false;
    };
    // The chain stops at the first field that fails, so `error` names that one. Fields already
    // converted are discarded with `rc`.
    const bool ok = field("upAppVersion", [&](const Json& v) { return ToInt32(v, rc.upAppVersion); }) &&
                    field("adsConfigStr", [&](const Json& v) { return ToText(v, true, rc.adsConfigStr); }) &&
                    field("logEnable", [&](const Json& v) { return ToBool(v, rc.logEnable); }) &&
                    field("blockAdsStr", [&](const Json& v) { return ToText(v, false, rc.blockAdsStr); });
    if (!ok) return std::nullopt;
    return rc;
}

bool RemoteConfig::LoadFromJsonText(std::string_view text, std::string* error) {
    log::Info("LoadRemoteConfig");
    std::string reason;
    std::optional<RemoteConfig> fresh = ParseJsonText(text, reason);
    RemoteConfig& current = CONFIG();
    if (!fresh) {
        log::Error("LoadRemoteConfig abandoned, the previous settings stay: {}", reason);
        if (error) *error = reason;
        return false;
    }
    // The test mode does not come from the remote document, so it has to be carried over before
    // the old record is overwritten.
    fresh->isTestMode = current.isTestMode;
    fresh->DecodeData();
    current = std::move(*fresh);
    log::Info("LoadRemoteConfig Complete: {}", current.ToJsonText());
    return true;
}

// Writes both the raw texts and their decoded forms, so the log shows what DecodeData made of
// them; a missing pacing record appears as null.
std::string RemoteConfig::ToJsonText() const {
    nlohmann::ordered_json j;
    j["upAppVersion"] = upAppVersion;
    j["adsConfigStr"] = adsConfigStr;
    j["logEnable"] = logEnable;
    if (adsConfig) {
        nlohmann::ordered_json a;
        a["timeStartToShowBanner"] = adsConfig->timeStartToShowBanner;
        a["timeStartToShowAppOpen"] = adsConfig->timeStartToShowAppOpen;
        a["showAppOpenFirst"] = adsConfig->showAppOpenFirst;
        a["timeBetweenShowBannerCollapsible"] = adsConfig->timeBetweenShowBannerCollapsible;
        a["listTimeBetweenShowInterstitial"] = adsConfig->listTimeBetweenShowInterstitial;
        a["listTimeStartToShowInterstitial"] = adsConfig->listTimeStartToShowInterstitial;
        j["adsConfig"] = std::move(a);
    } else {
        j["adsConfig"] = nullptr;
    }
    j["blockAdsStr"] = blockAdsStr;
    j["setBlockAds"] = setBlockAds;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Loading assigns into this same object, so a held reference sees the new values, but pointers
// into its lists or texts do not survive a load.
RemoteConfig& RemoteConfig::CONFIG() {
    return World::Current().Get<RemoteConfig>();
}

void RemoteConfig::DecodeData() {
    // An empty text leaves adsConfig untouched, whereas the JSON text "null" removes it.
    if (!adsConfigStr.empty()) {
        try {
            auto j = nlohmann::json::parse(adsConfigStr);
            if (j.is_null()) {
                adsConfig.reset();
            } else {
                if (!j.is_object()) throw std::runtime_error("the pacing record is not a JSON object");
                // Filled aside so that a failure halfway does not leave a mix of read and default
                // values in adsConfig.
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
            // A record that fails to parse or convert is replaced by the built-in pacing, not by
            // none at all, which the getters would treat differently.
            adsConfig = AdsConfig{};
        }
    }
    if (!blockAdsStr.empty()) {
        setBlockAds.clear();
        size_t start = 0;
        for (;;) {
            size_t comma = blockAdsStr.find(',', start);
            // For the last name `comma` is npos, and the huge count that results is cut by substr
            // to the end of the text. "LGameOver_BtRevive, UI_LKill_BtClose" gives two names, the
            // second without its leading blank.
            setBlockAds.insert(Trim(blockAdsStr.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
}

// With upAppVersion at 12, app versions 12 and 13 give true and 11 gives false. Zero or a negative
// number switches the check off.
bool RemoteConfig::IsUpAppVersion() const {
    return upAppVersion > 0 && AppUtils::GetAppVersion() >= upAppVersion;
}

// The adsConfig test must come before the last operand, which dereferences it.
bool RemoteConfig::IsShowAppOpenFirst() const {
    return !isTestMode && adsConfig && !IsUpAppVersion() && adsConfig->showAppOpenFirst;
}

float RemoteConfig::GetTimeStartToShowBanner() const {
    // The condition groups as (isTestMode || !adsConfig), so a missing pacing record means no wait
    // at all, not the 60 seconds of the interstitial getters.
    return isTestMode || !adsConfig ? 0 : adsConfig->timeStartToShowBanner;
}

float RemoteConfig::GetTimeStartToShowAppOpen() const {
    return isTestMode || !adsConfig ? 0 : adsConfig->timeStartToShowAppOpen;
}

// The first entry is the earliest start; the later entries matter only to
// GetTimeBetweenShowInterstitial.
float RemoteConfig::GetTimeStartToShowInterstitial() const {
    if (isTestMode) return 0;
    if (adsConfig && !adsConfig->listTimeStartToShowInterstitial.empty())
        return adsConfig->listTimeStartToShowInterstitial[0];
    return kDefaultInterstitialSeconds;
}

// Finds the last start that `elapsed` has passed and returns the gap at the same index. With
// starts {120, 300, 600} and gaps {90, 45}, 200 gives 90 and 400 gives 45; 700 matches the third
// start, which has no gap of its own, and takes the last one, 45. At exactly 120 no start has been
// passed, so the result is 60.
float RemoteConfig::GetTimeBetweenShowInterstitial(float elapsed) const {
    if (isTestMode) return 0;
    if (!adsConfig || adsConfig->listTimeStartToShowInterstitial.empty() ||
        adsConfig->listTimeBetweenShowInterstitial.empty())
        return kDefaultInterstitialSeconds;
    const auto& starts = adsConfig->listTimeStartToShowInterstitial;
    const auto& gaps = adsConfig->listTimeBetweenShowInterstitial;
    // Searching from the end finds the latest start only if the list is in ascending order. The
    // decrement inside the condition lets the unsigned index reach 0 without wrapping in the loop
    // body.
    for (size_t i = starts.size(); i-- > 0;)
        if (starts[i] < elapsed) return i < gaps.size() ? gaps[i] : gaps.back();
    return kDefaultInterstitialSeconds;
}

}  // namespace zavrik::Tovra
