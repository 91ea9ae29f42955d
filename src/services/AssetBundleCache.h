#pragma once
// The bundle cache: downloaded bundles kept in a folder of the data folder ("bundles"), one file per
// name and version ("<name>@<version>.bundle") beside a record of its size and SHA-256
// ("<name>@<version>.sum"). Files are written atomically; a kept bundle is only served when its file
// still matches its record, so a damaged or half-written file is dropped and fetched again. Keeping
// a version removes the other versions of that name, and the least recently used bundles go once the
// cache is over its size bound. One per world: `world.Get<AssetBundleCache>()`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zavrik {

class World;

class AssetBundleCache {
  public:
    static constexpr int64_t kDefaultMaxBytes = int64_t(64) << 20;

    AssetBundleCache(std::string folder, int64_t maxBytes = kDefaultMaxBytes);
    // The "bundles" folder of the world's data folder.
    static std::unique_ptr<AssetBundleCache> CreateDefault(World& world);

    // True once the folder exists (it is made on first use).
    bool IsReady();
    // The kept bytes of `name` at `version` when its file matches its record; a mismatch removes
    // both. Marks the bundle as just used.
    std::optional<std::string> Load(std::string_view name, int32_t version);
    // Keeps `bytes` as `name` at `version`. False (and logged) when the name is not a plain file name
    // or the disk refuses.
    bool Store(std::string_view name, int32_t version, std::string_view bytes);
    void Remove(std::string_view name, int32_t version);
    // The bytes of every kept bundle file.
    int64_t TotalBytes() const;
    const std::string& folder() const { return folder_; }
    int64_t maxBytes() const { return maxBytes_; }

    // Letters, digits, '_', '-' and '.', not starting with '.', at most 64 characters.
    static bool IsSafeName(std::string_view name);
    static std::string Sha256Hex(std::string_view bytes);

  private:
    std::string PathOf(std::string_view name, int32_t version, const char* ext) const;
    void RemoveOtherVersions(std::string_view name, int32_t keep);
    void Trim(const std::string& keepPath);

    std::string folder_;
    int64_t maxBytes_;
};

}  // namespace zavrik
