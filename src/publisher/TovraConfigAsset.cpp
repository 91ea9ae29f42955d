/*
 * Turns the authored JSON text into a TovraConfig through a table that maps each member name to a
 * reader for one field. Load fetches the text and hands it to Read, which looks every member up in
 * the table and lets its reader check the type and address before storing the value. Read works on
 * a copy and hands it over only at the end, so one bad member leaves the caller's record as it
 * was.
 */
#include "publisher/TovraConfigAsset.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace zavrik::Tovra {
namespace {

using nlohmann::json;

enum class Address { None, Http, Socket };

bool IsAddress(const std::string& s, Address kind) {
    if (s.empty() || kind == Address::None) return true;
    auto starts = [&s](const char* p) {
        return s.rfind(p, 0) == 0 && s.size() > std::char_traits<char>::length(p);
    };
    if (starts("http://") || starts("https://")) return true;
    return kind == Address::Socket && (starts("ws://") || starts("wss://"));
}

// A reader stores the value and returns true, or fills the last argument with the reason and
// returns false without touching the field.
struct Member {
    std::function<bool(const json&, TovraConfig&, std::string&)> read;
};

// The pointer to member selects the field, so one function serves all text settings. With the
// default kind any text is accepted.
Member Text(std::string TovraConfig::*field, Address kind = Address::None) {
    return {[field, kind](const json& v, TovraConfig& c, std::string& why) {
        if (!v.is_string()) {
            why = "is not a text";
            return false;
        }
        std::string s = v.get<std::string>();
        if (!IsAddress(s, kind)) {
            why = "is not an http(s) address: \"" + s + "\"";
            return false;
        }
        c.*field = std::move(s);
        return true;
    }};
}

Member Flag(bool TovraConfig::*field) {
    return {[field](const json& v, TovraConfig& c, std::string& why) {
        if (!v.is_boolean()) {
            why = "is not true or false";
            return false;
        }
        c.*field = v.get<bool>();
        return true;
    }};
}

// Unlike a single address, an entry may not be empty. The list is built aside, so one bad entry
// leaves the field unchanged; an empty array is accepted and clears it.
Member TextList(std::vector<std::string> TovraConfig::*field, Address kind) {
    return {[field, kind](const json& v, TovraConfig& c, std::string& why) {
        if (!v.is_array()) {
            why = "is not a list of addresses";
            return false;
        }
        std::vector<std::string> out;
        for (const json& e : v) {
            if (!e.is_string() || e.get<std::string>().empty() || !IsAddress(e.get<std::string>(), kind)) {
                why = "holds an entry that is not an http(s) address";
                return false;
            }
            out.push_back(e.get<std::string>());
        }
        c.*field = std::move(out);
        return true;
    }};
}

// Names are matched exactly, including case. A new field of TovraConfig needs a row here, or its
// member is reported as unknown and skipped.
const std::map<std::string, Member, std::less<>>& Members() {
    static const std::map<std::string, Member, std::less<>> m = {
        {"appToken", Text(&TovraConfig::appToken)},
        {"freeAds", Flag(&TovraConfig::freeAds)},
        {"maxInterstitial", Text(&TovraConfig::maxInterstitial)},
        {"maxRewarded", Text(&TovraConfig::maxRewarded)},
        {"maxBanner", Text(&TovraConfig::maxBanner)},
        {"maxMREC", Text(&TovraConfig::maxMREC)},
        {"maxAppOpen", Text(&TovraConfig::maxAppOpen)},
        {"adjustAppToken", Text(&TovraConfig::adjustAppToken)},
        {"eventLogBaseUrl", Text(&TovraConfig::eventLogBaseUrl, Address::Http)},
        {"gameLogUrl", Text(&TovraConfig::gameLogUrl, Address::Http)},
        {"updateNoticeUrl", Text(&TovraConfig::updateNoticeUrl, Address::Http)},
        {"searchSiteUrl", Text(&TovraConfig::searchSiteUrl, Address::Http)},
        // A file of remote values or an http(s) address: any text.
        {"remoteConfigSource", Text(&TovraConfig::remoteConfigSource)},
        {"webServiceBaseUrl", Text(&TovraConfig::webServiceBaseUrl, Address::Http)},
        {"connectivitySites", TextList(&TovraConfig::connectivitySites, Address::Http)},
        {"rankSocketUrl", Text(&TovraConfig::rankSocketUrl, Address::Socket)},
        // The store page may also be the store's own scheme.
        {"storePageUrl", Text(&TovraConfig::storePageUrl)},
        {"prefPassphrase", Text(&TovraConfig::prefPassphrase)},
    };
    return m;
}

}  // namespace

bool TovraConfigAsset::Read(std::string_view text, TovraConfig& out, std::string& error,
                            std::vector<std::string>* unknown) {
    // With exceptions switched off, a syntax error comes back as a discarded value, which has to
    // be tested before the type.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Starting from the caller's values is what lets a missing member keep its current setting.
    TovraConfig c = out;
    for (auto& [key, value] : j.items()) {
        if (!key.empty() && key[0] == '_') continue;  // a comment
        auto it = Members().find(key);
        if (it == Members().end()) {
            if (unknown) unknown->push_back(key);
            continue;
        }
        std::string why;
        if (!it->second.read(value, c, why)) {
            error = "\"" + key + "\" " + why;
            return false;
        }
    }
    out = std::move(c);
    return true;
}

TovraConfig TovraConfigAsset::Load(const Resources& resources, std::string* errorOut) {
    TovraConfig config;
    std::string error;
    std::optional<std::string> text = resources.LoadText(kResourcePath);
    std::vector<std::string> unknown;
    // Read gets a fresh record, and config is replaced only on success, so a failure returns the
    // built-in values.
    if (!text)
        error = "missing";
    else if (TovraConfig read; Read(*text, read, error, &unknown))
        config = std::move(read);
    for (const std::string& k : unknown)
        log::Warn("TovraConfig {}: \"{}\" is not a setting of this game; skipped", kResourcePath, k);
    if (!error.empty()) {
        // The bare word "missing" doubles as the marker for an absent asset and selects the
        // wording here; no reason produced by Read equals it.
        log::Error("TovraConfig {} {}; the game runs offline on the built-in configuration", kResourcePath,
                   error == "missing" ? "is missing" : "cannot be used: " + error);
        if (errorOut) *errorOut = error;
    }
    return config;
}

}  // namespace zavrik::Tovra
