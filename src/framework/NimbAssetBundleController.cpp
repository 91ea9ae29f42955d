/*
 * Loads asset bundles by name and passes one entry's bytes to a callback. LoadAsset looks the name
 * up in the list set by Init, then among the bundles in memory, and otherwise starts a coroutine.
 * That coroutine waits for the disk cache and calls Request for the game version's folder, then
 * for the common folder if that fails. A failed load reaches the callback as a null pointer, so
 * Init has to come before the first load.
 */
#include "framework/NimbAssetBundleController.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/LPopup.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbNotifyController.h"
#include "services/AssetBundleCache.h"
#include "services/NimbDebug.h"

namespace zavrik {
namespace {
using json = nlohmann::json;

// The two failures lead to different messages: ConnectionError covers a missing client and a bad
// HTTP status too, NoBundle means bytes arrived but did not read as a bundle.
enum class Outcome { Loaded, ConnectionError, NoBundle };

// `bundle` is set only together with Loaded and `error` only with a failure. The starting value is
// a failure, so an attempt that reports nothing is not taken for a success.
struct Attempt {
    Outcome outcome = Outcome::NoBundle;
    std::string error;
    std::shared_ptr<const AssetBundle> bundle;
};

void SetBar(const Ref<NimbProgressBar>& bar, bool show, float percent) {
    // The Ref is asked again on each call because the bar may be gone after a wait of several
    // frames.
    if (NimbProgressBar* b = bar.Get(); b && show) b->SetProgress(percent);
}

// One request for a bundle: the kept copy when the cache has this version, else a download that is
// kept once it reads as a bundle.
Routine Request(std::string url, std::string name, int32_t version, Ref<NimbProgressBar> bar,
                bool showProgress, Attempt* out) {
    // The texts are taken by value so that they last across the waits. `out` points into the
    // awaiting coroutine's frame, which must outlive this one.
    World& w = World::Current();
    AssetBundleCache& cache = w.Get<AssetBundleCache>();
    std::string error;
    if (std::optional<std::string> kept = cache.Load(name, version)) {
        if (std::optional<AssetBundle> b = AssetBundle::Read(*kept, error)) {
            SetBar(bar, showProgress, 100);
            out->outcome = Outcome::Loaded;
            out->bundle = std::make_shared<const AssetBundle>(std::move(*b));
            co_return;
        }
        // A kept copy that does not read is dropped and the download below replaces it; left in
        // place, it would be tried again on the next load.
        cache.Remove(name, version);
    }
    HttpClient* http = w.Find<HttpClient>();
    if (!http) {
        out->outcome = Outcome::ConnectionError;
        out->error = "no network client";
        co_return;
    }
    HttpRequestHandle request = http->Get(url, {}, {}, 120);
    while (!request.IsDone()) {
        SetBar(bar, showProgress, request.Progress() * 100);
        co_await NextFrame();
    }
    SetBar(bar, showProgress, 100);
    const HttpResponse& r = request.Result();
    if (!r.IsSuccess()) {
        out->outcome = Outcome::ConnectionError;
        // With no transport error the status stands in, for example "HTTP/1.1 404".
        out->error = r.error.empty() ? "HTTP/1.1 " + std::to_string(r.status) : r.error;
        co_return;
    }
    std::optional<AssetBundle> b = AssetBundle::Read(r.body, error);
    if (!b) {
        out->outcome = Outcome::NoBundle;
        out->error = error;
        co_return;
    }
    cache.Store(name, version, r.body);
    out->outcome = Outcome::Loaded;
    out->bundle = std::make_shared<const AssetBundle>(std::move(*b));
}

}  // namespace

std::optional<NimbAssetBundleConfig> NimbAssetBundleConfig::FromJson(const std::string& text,
                                                                     std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "the bundle list is not a JSON object";
        return std::nullopt;
    }
    NimbAssetBundleConfig c;
    if (j.contains("link")) {
        if (!j["link"].is_string()) {
            error = "\"link\" must be text";
            return std::nullopt;
        }
        c.link = j["link"].get<std::string>();
    }
    if (j.contains("assets")) {
        if (!j["assets"].is_array()) {
            error = "\"assets\" must be a list";
            return std::nullopt;
        }
        // Makes the list present even when it has no entries; only a missing "assets" key leaves
        // it unset.
        c.assets.emplace();
        for (const json& a : j["assets"]) {
            // One bad entry rejects the whole list, so no half-read configuration gets out.
            if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
                error = "every bundle needs a \"name\"";
                return std::nullopt;
            }
            NimbAssetBundleItem item;
            item.name = a["name"].get<std::string>();
            // Pairs each platform key with the member it fills. A platform that is not listed
            // keeps the item's default version. The pointers lead into `item`, so they are used up
            // before it is moved into the list.
            for (auto [key, field] : {std::pair{"android", &item.android}, std::pair{"ios", &item.ios},
                                      std::pair{"window", &item.window}, std::pair{"webgl", &item.webgl}}) {
                if (!a.contains(key)) continue;
                if (!a[key].is_number_integer()) {
                    error = "bundle \"" + item.name + "\": \"" + key + "\" must be a whole number";
                    return std::nullopt;
                }
                *field = a[key].get<int32_t>();
            }
            c.assets->push_back(std::move(item));
        }
    }
    return c;
}

NimbAssetBundleController* NimbAssetBundleController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbAssetBundleController>() : nullptr;
}

void NimbAssetBundleController::Awake() {
    // A second controller destroys its own object and leaves before registering, so the first
    // stays the one that Instance() returns.
    if (NimbAssetBundleController* other = Instance(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide<NimbAssetBundleController>(this);
    world().DontDestroyOnLoad(gameObject());
}

void NimbAssetBundleController::OnDestroy() {
    // A duplicate that was turned away in Awake also gets here, and must not withdraw the
    // controller that is in use.
    if (Instance() == this) world().Withdraw<NimbAssetBundleController>(this);
}

bool NimbAssetBundleController::Init(const std::string& text) {
    std::string error;
    std::optional<NimbAssetBundleConfig> c = NimbAssetBundleConfig::FromJson(text, error);
    if (!c) {
        log::Error("NimbAssetBundleController: {}", error);
        return false;
    }
    // Replaced only after the whole text has been read, so a bad list leaves the earlier one
    // working.
    assetConfig = std::move(*c);
    return true;
}

const NimbAssetBundleItem* NimbAssetBundleController::GetAssetByName(const std::string& assetName) const {
    if (!assetConfig.assets) return nullptr;
    // The first match wins if a name is listed twice. The pointer leads into assetConfig and is
    // good only until Init replaces it.
    for (const NimbAssetBundleItem& i : *assetConfig.assets)
        if (i.name == assetName) return &i;
    return nullptr;
}

void NimbAssetBundleController::LoadAsset(const std::string& assetName, const std::string& mainAssetName,
                                          NimbProgressBar* progressBar, RawCallback callback, bool isCache) {
    log::Info("assetName: {}", assetName);
    log::Info("mainAssetName: {}", mainAssetName);
    LoadAsset(GetAssetByName(assetName), mainAssetName, progressBar, std::move(callback), isCache);
}

void NimbAssetBundleController::LoadAsset(const NimbAssetBundleItem* assetItem,
                                          const std::string& mainAssetName, NimbProgressBar* progressBar,
                                          RawCallback callback, bool isCache) {
    if (!assetItem) {
        if (NimbNotifyController* n = NimbNotifyController::Instance())
            n->AddNotify(NimbLanguage::GetLanguageTranslation(kAssetMissing), TypeNotify::Error);
        if (callback) callback(mainAssetName, nullptr);
        return;
    }
    if (auto it = asset.find(assetItem->name); it != asset.end()) {
        // Holds a share of the bundle while the callback runs, since the callback may unload it
        // from the map.
        std::shared_ptr<const AssetBundle> b = it->second;
        if (callback) callback(mainAssetName, b->Find(mainAssetName));
        return;
    }
    // The item is copied into the coroutine, so a later Init cannot pull it away during the
    // download.
    StartCoroutine(
        DownloadAssetAndLoadAsset(*assetItem, mainAssetName, progressBar, std::move(callback), isCache));
}

Routine NimbAssetBundleController::DownloadAssetAndLoadAsset(NimbAssetBundleItem item,
                                                             std::string mainAssetName,
                                                             Ref<NimbProgressBar> progressBar,
                                                             RawCallback callback, bool isCache) {
    const int32_t v = item.GetVersion();
    const std::string tail = std::string("/") + kPlatformFolder + "/" + item.name;
    // For link "L", game version "1.2" and bundle "icons" this gives "L/1.2/<platform
    // folder>/icons". The short form puts "*" in place of the link and is the one used in logs and
    // messages.
    std::string url = assetConfig.link + "/" + versionGame + tail;
    std::string shortUrl = "*/" + versionGame + tail;
    PreferenceStore& prefs = world().Get<PreferenceStore>();
    // The preference holds the version last loaded with success. With 3 stored and 4 listed the
    // bar is shown; once 4 has loaded, later loads leave it alone.
    const bool showProgress = prefs.GetInt(item.name, -1) != v;
    if (NimbProgressBar* bar = progressBar.Get(); bar && showProgress) {
        bar->gameObject()->SetActive(true);
        bar->SetProgress(0);
    }
    AssetBundleCache& cache = world().Get<AssetBundleCache>();
    while (!cache.IsReady()) co_await NextFrame();

    NimbDebug::Log("DOWNLOAD ASSET: " + shortUrl);
    Attempt first;
    co_await Request(url, item.name, v, progressBar, showProgress, &first);
    Attempt done = std::move(first);
    // Either kind of failure leads to the common folder. The retry uses the same name and version,
    // so its download is kept under the same cache key.
    if (done.outcome != Outcome::Loaded) {
        NimbDebug::Log("Error while Downloading Data: " + done.error);
        url = assetConfig.link + "/common" + tail;
        shortUrl = "*/common" + tail;
        NimbDebug::Log("RE DOWNLOAD ASSET: " + shortUrl);
        // The first attempt may have left the bar at 100.
        if (NimbProgressBar* bar = progressBar.Get(); bar && showProgress) bar->SetProgress(0);
        Attempt retry;
        co_await Request(url, item.name, v, progressBar, showProgress, &retry);
        // From here only the retry's error counts; the first one went to the log.
        done = std::move(retry);
        if (done.outcome == Outcome::ConnectionError) {
            LPopup::OpenPopup("ERROR", std::string(kErrorDownload) + "\n" + shortUrl + "\n" + done.error,
                              true);
            if (callback) callback(mainAssetName, nullptr);
            co_return;
        }
        if (done.outcome == Outcome::NoBundle) {
            log::Warn("Bundle {}: {}", item.name, done.error);
            LPopup::OpenPopup("ERROR", kErrorBundle, true);
            if (callback) callback(mainAssetName, nullptr);
            co_return;
        }
    }
    NimbDebug::Log("Download Asset Success");
    // This decides only about memory; the copy on disk is kept by Request either way.
    if (isCache) asset[item.name] = done.bundle;
    // Written on success only, so the bar shows again after a failed download.
    prefs.SetInt(item.name, v);
    // The pointer is null if the bundle lacks the entry. Without isCache the bundle may be freed
    // when this coroutine ends, so the callback should copy what it needs.
    if (callback) callback(mainAssetName, done.bundle->Find(mainAssetName));
}

void NimbAssetBundleController::ClearAssetBundle() {
    assetMainGame.reset();
    // Downloads under way end without calling their callbacks, and cannot put a bundle back into
    // the map after it is cleared.
    StopAllCoroutines();
    asset.clear();
}

void NimbAssetBundleController::ClearAssetBundleMainGame() {
    assetMainGame.reset();
}

void NimbAssetBundleController::ClearAssetBundleByKey(const std::string& key) {
    // Stops the downloads of all bundles, not just the one under `key`. UnloadAsset erases an
    // entry without stopping anything.
    StopAllCoroutines();
    asset.erase(key);
}

void NimbAssetBundleController::UnloadAsset(const std::string& assetName, bool /*isUnloadLoaded*/) {
    // Assets handed out are copies: unloading a bundle never takes them from their users.
    asset.erase(assetName);
}

}  // namespace zavrik
