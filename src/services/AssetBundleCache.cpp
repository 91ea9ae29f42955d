/*
 * Keeps bundles on disk as pairs of files, the bytes and a record of their size and hash, and
 * trusts the bytes only while the two agree. Store writes the pair, drops the other versions of
 * the name and then trims the folder to its bound. Load checks the pair and refreshes the file's
 * modification time, which Trim reads as the time of last use. No index is held in memory: the
 * folder is listed anew whenever its contents matter.
 */
#include "services/AssetBundleCache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "services/FileHelper.h"

namespace zavrik {
namespace fs = std::filesystem;

AssetBundleCache::AssetBundleCache(std::string folder, int64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

// The path is fixed here, so a data folder set later does not move a cache that already exists.
std::unique_ptr<AssetBundleCache> AssetBundleCache::CreateDefault(World&) {
    return std::make_unique<AssetBundleCache>(FileHelper::GetPath("bundles"));
}

// With '/' ruled out a name cannot point outside the folder, and with '@' ruled out the first '@'
// in a file name always ends the bundle's name.
bool AssetBundleCache::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Each byte gives two digits, high half first: 0xAF becomes "af". A SHA-256 of 32 bytes thus gives
// 64 characters.
std::string AssetBundleCache::Sha256Hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

bool AssetBundleCache::IsReady() {
    return files::MakeDirs(folder_);
}

std::string AssetBundleCache::PathOf(std::string_view name, int32_t version, const char* ext) const {
    return folder_ + "/" + std::string(name) + "@" + std::to_string(version) + ext;
}

std::optional<std::string> AssetBundleCache::Load(std::string_view name, int32_t version) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string path = PathOf(name, version, ".bundle");
    std::optional<std::string> bytes = files::ReadAll(path);
    if (!bytes) return std::nullopt;
    std::optional<std::string> sum = files::ReadAll(PathOf(name, version, ".sum"));
    // The same text Store writes: the size in decimal, a space, then the hash.
    std::string expected = std::to_string(bytes->size()) + " " + Sha256Hex(*bytes);
    // A missing record counts as a mismatch, as after a write that stopped between the two files.
    if (!sum || *sum != expected) {
        log::Warn("Bundle cache: {}@{} does not match its record; it is fetched again", name, version);
        Remove(name, version);
        return std::nullopt;
    }
    // Failing to touch the file costs only its place in Trim's order, so the error is ignored.
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return bytes;
}

bool AssetBundleCache::Store(std::string_view name, int32_t version, std::string_view bytes) {
    if (!IsSafeName(name)) {
        log::Error("Bundle cache: '{}' is not a bundle name that can be kept", name);
        return false;
    }
    if (!IsReady()) {
        log::Error("Bundle cache: the folder {} cannot be made", folder_);
        return false;
    }
    std::string path = PathOf(name, version, ".bundle");
    // The record goes last: a bundle file without its matching record is never served.
    std::string err = files::WriteAtomic(path, bytes);
    if (err.empty())
        err = files::WriteAtomic(PathOf(name, version, ".sum"),
                                 std::to_string(bytes.size()) + " " + Sha256Hex(bytes));
    // Both files go, whichever write failed, so no half of a pair stays behind.
    if (!err.empty()) {
        FileHelper::ReportWriteFailure(path, err);
        Remove(name, version);
        return false;
    }
    // Old versions go first, so their bytes no longer count when Trim decides whether other
    // bundles must leave.
    RemoveOtherVersions(name, version);
    Trim(path);
    return true;
}

void AssetBundleCache::Remove(std::string_view name, int32_t version) {
    std::error_code ec;
    fs::remove(PathOf(name, version, ".bundle"), ec);
    fs::remove(PathOf(name, version, ".sum"), ec);
}

void AssetBundleCache::RemoveOtherVersions(std::string_view name, int32_t keep) {
    std::error_code ec;
    std::string prefix = std::string(name) + "@";
    std::string kept = prefix + std::to_string(keep) + ".";
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        std::string file = e.path().filename().string();
        if (file.rfind(prefix, 0) == 0 && file.rfind(kept, 0) != 0) fs::remove(e.path(), ec);
    }
}

// Records are left out of the sum, as they are in Trim.
int64_t AssetBundleCache::TotalBytes() const {
    std::error_code ec;
    int64_t total = 0;
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.path().extension() == ".bundle") total += int64_t(e.file_size(ec));
    return total;
}

// Removes the least recently used bundles until the total fits. With a bound of 64 and sizes 30,
// 20 and 20, oldest first, the total of 70 is over; dropping the 30 leaves 40 and the loop stops.
void AssetBundleCache::Trim(const std::string& keepPath) {
    struct Kept {
        fs::path path;
        fs::file_time_type used;
        int64_t size;
    };
    std::error_code ec;
    std::vector<Kept> kept;
    int64_t total = 0;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        if (e.path().extension() != ".bundle") continue;
        Kept k{e.path(), e.last_write_time(ec), int64_t(e.file_size(ec))};
        total += k.size;
        kept.push_back(k);
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& k : kept) {
        if (total <= maxBytes_) break;
        // The bundle just stored is passed over even when it alone exceeds the bound, so the cache
        // can end up larger than maxBytes_.
        if (k.path == fs::path(keepPath)) continue;
        fs::remove(k.path, ec);
        // replace_extension changes the path it is called on, so it works on a copy and k.path
        // stays right for the log line.
        fs::path sum = k.path;
        fs::remove(sum.replace_extension(".sum"), ec);
        total -= k.size;
        log::Info("Bundle cache: {} removed to stay under {} bytes", k.path.filename().string(), maxBytes_);
    }
}

}  // namespace zavrik
