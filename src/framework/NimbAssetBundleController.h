#pragma once
// Named asset bundles fetched from a content server and kept in the bundle cache. A bundle is looked
// for under the running version's folder, then under the shared "common" folder:
//   <link>/<version>/android/<name>   then   <link>/common/android/<name>
// The first failure is silent; a failed retry shows an error popup and answers the caller with none.
// A bundle asked for with `isCache` stays loaded (in `asset`) for later requests.
//
//   auto* c = NimbAssetBundleController::Instance();
//   c->Init(R"({"link":"https://cdn.example/bundles","assets":[{"name":"fonts","android":3}]})");
//   c->LoadAsset<std::string>("fonts", "fonts/Arabic.ttf", bar,
//                             [](const std::string& name, std::optional<std::string> bytes) {}, true);

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Texture2D.h"
#include "framework/NimbProgressBar.h"
#include "services/AssetBundle.h"

namespace zavrik {

struct NimbAssetBundleItem {
    std::string name;
    int32_t android = 0, ios = 0, window = 0, webgl = 0;
    int32_t GetVersion() const { return android; }
};

struct NimbAssetBundleConfig {
    std::string link;
    std::optional<std::vector<NimbAssetBundleItem>> assets;
    // The list from JSON (fields by name); none with `error` set when it is not such a list.
    static std::optional<NimbAssetBundleConfig> FromJson(const std::string& text, std::string& error);
};

class NimbAssetBundleController : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAssetBundleController)

    // The platform folder of the content server.
    static constexpr const char* kPlatformFolder = "android";
    static constexpr const char* kAssetMissing = "50_PopupContents/SYS_ASSET_MISSING";
    static constexpr const char* kErrorDownload = "Tải Asset bị lỗi xin thử lại sau!";
    static constexpr const char* kErrorBundle = "Asset được tải không đúng! Xin vui lòng thử lại!";

    static NimbAssetBundleController* Instance();

    std::map<std::string, std::shared_ptr<const AssetBundle>> asset;
    std::shared_ptr<const AssetBundle> assetMainGame;
    NimbAssetBundleConfig assetConfig;
    // The running version's folder on the content server.
    std::string versionGame = "1.0";

    // False (logged) when the text is not a bundle list; the list before stays.
    bool Init(const std::string& json);
    const NimbAssetBundleItem* GetAssetByName(const std::string& assetName) const;

    // The raw bytes of an asset (null when the bundle or the asset is missing); the pointer is
    // valid during the call.
    using RawCallback = std::function<void(const std::string& mainAssetName, const std::string* asset)>;
    void LoadAsset(const std::string& assetName, const std::string& mainAssetName,
                   NimbProgressBar* progressBar, RawCallback callback, bool isCache);
    void LoadAsset(const NimbAssetBundleItem* assetItem, const std::string& mainAssetName,
                   NimbProgressBar* progressBar, RawCallback callback, bool isCache);
    // Typed: T is std::string (the bytes) or Texture2D (a PNG or JPEG picture); none when the asset is
    // missing or of another kind.
    template <typename T>
    void LoadAsset(const std::string& assetName, const std::string& mainAssetName,
                   NimbProgressBar* progressBar,
                   std::function<void(const std::string&, std::optional<T>)> callback, bool isCache) {
        LoadAsset(
            assetName, mainAssetName, progressBar,
            [callback](const std::string& name, const std::string* bytes) {
                if (callback) callback(name, Convert<T>(bytes));
            },
            isCache);
    }

    void ClearAssetBundle();
    void ClearAssetBundleMainGame();
    void ClearAssetBundleByKey(const std::string& key);
    void UnloadAsset(const std::string& assetName, bool isUnloadLoaded);

    void Awake() override;
    void OnDestroy() override;

  private:
    template <typename T>
    static std::optional<T> Convert(const std::string* bytes) {
        if (!bytes) return std::nullopt;
        if constexpr (std::is_same_v<T, Texture2D>)
            return Texture2D::Decode(*bytes);
        else
            return *bytes;
    }
    Routine DownloadAssetAndLoadAsset(NimbAssetBundleItem item, std::string mainAssetName,
                                      Ref<NimbProgressBar> progressBar, RawCallback callback, bool isCache);
};

}  // namespace zavrik
