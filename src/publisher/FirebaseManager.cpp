/*
 * Starts event logging for the current world and brings in its remote settings from a file or over
 * HTTP. Init writes the login event, then InitRemoteConfig picks the source. A usable document
 * passes through Fetched into LoadRemoteConfig and is saved; a failed read, fetch or parse goes to
 * LoadKeptValues, which loads the saved copy through the same LoadRemoteConfig. The started flag,
 * the listener and the request handle share one FirebaseState. A file source is loaded inside
 * Init, so a listener has to be set before Init to hear of it.
 */
#include "publisher/FirebaseManager.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "publisher/EventLines.h"
#include "publisher/FirebaseLogger.h"
#include "publisher/RemoteConfig.h"
#include "publisher/TovraConfig.h"
#include "services/FileHelper.h"

namespace zavrik::Tovra {
namespace {

struct FirebaseState {
    bool firebaseInitialized = false;
    std::function<void()> eventRemoteConfigLoaded;
    HttpRequestHandle fetch;
    static std::unique_ptr<FirebaseState> CreateDefault(World&) { return std::make_unique<FirebaseState>(); }
};

// Looks the state up in the current world on each call, so the references handed out by
// eventRemoteConfigLoaded and firebaseInitialized belong to the world that was current at that
// moment.
FirebaseState& State() {
    return World::Current().Get<FirebaseState>();
}

std::string Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return "";
    return std::string(s.substr(b, s.find_last_not_of(ws) - b + 1));
}

// Takes a whole int32 number with blanks around it: " 12 " gives 12, while "12a", "12.0", "+12"
// and an overflowing number are refused. For "12a" the 12 is already in `out` when false is
// returned, so a caller must not use `out` after a refusal.
bool ToInt(const std::string& text, int32_t& out) {
    const std::string t = Trim(text);
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ToBool(const std::string& text, bool& out) {
    std::string t = Trim(text);
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The comma expression stores the flag and then returns true for "converted"; the returned
    // value is not the flag itself.
    if (t == "true" || t == "1") return out = true, true;
    if (t == "false" || t == "0") return out = false, true;
    return false;
}

// Every remote value arrives as text; a number or a flag written without quotes is taken as its text.
bool ValueText(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number() || v.is_boolean()) {
        // dump() writes 12 as "12" and true as "true", which are forms ToInt and ToBool can read.
        out = v.dump();
        return true;
    }
    return false;
}

nlohmann::ordered_json RecordJson(const RemoteConfig& c) {
    nlohmann::ordered_json j;
    j["upAppVersion"] = c.upAppVersion;
    j["adsConfigStr"] = c.adsConfigStr;
    j["logEnable"] = c.logEnable;
    j["blockAdsStr"] = c.blockAdsStr;
    j["setBlockAds"] = c.setBlockAds;
    return j;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(FileHelper::GetDataFolder()) / p;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of the last successful fetch, when the fetch of this run brings none.
void LoadKeptValues(const std::string& why) {
    std::optional<std::string> kept = FileHelper::LoadTextFromFile(FirebaseManager::kActiveValuesFile);
    if (!kept) {
        log::Info("LoadRemoteConfig: {}; the built-in values stay", why);
        return;
    }
    log::Info("LoadRemoteConfig: {}; the values of the last fetch stay active", why);
    // This calls LoadRemoteConfig and not Fetched, so a kept document that fails to load ends here
    // instead of leading back into this function, and the file is not rewritten with its own
    // content.
    FirebaseManager::LoadRemoteConfig(*kept);
}

void Fetched(const std::string& text) {
    std::string error;
    // The text is written only after it has loaded, so a broken document cannot replace the last
    // usable copy.
    if (FirebaseManager::LoadRemoteConfig(text, &error))
        FileHelper::WriteTextToFile(FirebaseManager::kActiveValuesFile, text);
    else
        LoadKeptValues("the fetched document cannot be used (" + error + ")");
}

void InitRemoteConfig() {
    log::Info("InitRemoteConfig");
    World& world = World::Current();
    const TovraConfig* config = world.Find<TovraConfig>();
    const std::string source = config ? config->remoteConfigSource : "";
    if (source.empty()) {
        log::Info("InitRemoteConfig: no remote configuration source; the built-in values stay");
        return;
    }
    // The prefix test is case-sensitive; a source with neither prefix is opened as a file.
    if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) {
        HttpClient* http = world.Find<HttpClient>();
        if (!http) return LoadKeptValues("no HTTP client");
        log::Info("InitRemoteConfig: fetching the remote configuration");
        HttpRequest request;
        request.url = source;
        request.timeoutSeconds = FirebaseManager::kFetchTimeoutSeconds;
        // The handle goes into the world's state because the answer may arrive after this function
        // has returned.
        State().fetch = http->Send(std::move(request), [](const HttpResponse& r) {
            if (r.IsSuccess())
                Fetched(r.body);
            else
                LoadKeptValues("the fetch failed (" +
                               (r.error.empty() ? "status " + std::to_string(r.status) : r.error) + ")");
        });
        return;
    }
    if (std::optional<std::string> text = ReadFile(source))
        Fetched(*text);
    else
        LoadKeptValues("the file " + source + " cannot be read");
}

}  // namespace

std::function<void()>& FirebaseManager::eventRemoteConfigLoaded() {
    return State().eventRemoteConfigLoaded;
}

bool& FirebaseManager::firebaseInitialized() {
    return State().firebaseInitialized;
}

void FirebaseManager::Init() {
    log::Info("FirebaseManager Init: the analytics service is the events log {}", kAnalyticsEventsFile);
    // The desktop service has no dependencies to check: it is always available.
    State().firebaseInitialized = true;
    EventLogin();
    InitRemoteConfig();
}

void FirebaseManager::Log(const std::string& key) {
    // Events logged before Init are dropped, not queued.
    if (!State().firebaseInitialized) return;
    FirebaseLogger::SendEvent(key, {std::string("success"), int32_t(1)});
}

void FirebaseManager::EventLogin() {
    FirebaseLogger::SendEvent("login", {});
}

// Fills a fresh record and replaces the current one only when the whole document converts. A key
// missing from the document therefore falls back to its built-in value, not to the value of the
// previous load.
bool FirebaseManager::LoadRemoteConfig(std::string_view jsonText, std::string* errorOut) {
    log::Info("LoadRemoteConfig");
    auto fail = [errorOut](const std::string& e) {
        log::Error("LoadRemoteConfig: {}; the previous values stay in force", e);
        if (errorOut) *errorOut = e;
        return false;
    };
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("the document is not a JSON object");
    RemoteConfig& current = RemoteConfig::CONFIG();
    RemoteConfig next;
    // The test mode is not among the keys read below, so without this copy a load would reset it.
    next.isTestMode = current.isTestMode;
    for (auto& [key, value] : j.items()) {
        std::string text;
        // This check comes before the key is compared, so null, a list or an object refuses the
        // whole document even under an unknown key.
        if (!ValueText(value, text)) return fail("the value of \"" + key + "\" is not a text");
        if (key == "upAppVersion") {
            if (!ToInt(text, next.upAppVersion))
                return fail("\"upAppVersion\" is not a whole number: " + text);
        } else if (key == "logEnable") {
            if (!ToBool(text, next.logEnable)) return fail("\"logEnable\" is not true or false: " + text);
        } else if (key == "adsConfigStr") {
            next.adsConfigStr = text;
        } else if (key == "blockAdsStr") {
            next.blockAdsStr = text;
        }
    }
    // Decoding has to come before the move, so that this load does not expose new texts whose
    // decoded values are not ready yet.
    next.DecodeData();
    current = std::move(next);
    log::Info("LoadRemoteConfig Complete: {}", RecordJson(current).dump());
    // The listener runs last so that it reads the new values. It also runs when kept values are
    // loaded, but not after a failure.
    if (auto& told = State().eventRemoteConfigLoaded) told();
    return true;
}

}  // namespace zavrik::Tovra
