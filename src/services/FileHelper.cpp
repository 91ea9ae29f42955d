#include "services/FileHelper.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include <unistd.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// The world's data folder; until the session sets the real one, a private temporary folder of the
// world's own (a test run must never write a profile into the source tree), removed with the world.
struct DataFolder {
    std::string path;
    bool temporary = false;
    FileHelper::ErrorToast toast;

    static std::unique_ptr<DataFolder> CreateDefault(World&) {
        static std::atomic<int> made{0};
        auto d = std::make_unique<DataFolder>();
        std::error_code ec;
        auto dir = std::filesystem::temp_directory_path(ec) /
                   ("zavrik-data-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(dir, ec);
        log::Warn("[FileHelper] no data folder set; using {}", dir.string());
        d->path = dir.string();
        d->temporary = true;
        return d;
    }
    ~DataFolder() {
        std::error_code ec;
        if (temporary) std::filesystem::remove_all(path, ec);
    }
};

DataFolder& Folder() {
    return World::Current().Get<DataFolder>();
}

}  // namespace

void FileHelper::SetDataFolder(std::string folder) {
    files::MakeDirs(folder);
    World& w = World::Current();
    if (DataFolder* d = w.Find<DataFolder>(); d && !d->temporary) {
        d->path = std::move(folder);
        return;
    }
    auto d = std::make_unique<DataFolder>();
    d->path = std::move(folder);
    if (DataFolder* old = w.Find<DataFolder>()) d->toast = std::move(old->toast);
    w.Add<DataFolder>(std::move(d));
}

const std::string& FileHelper::GetDataFolder() {
    return Folder().path;
}

void FileHelper::SetErrorToast(ErrorToast toast) {
    Folder().toast = std::move(toast);
}

std::string FileHelper::GetPath(std::string_view fileName) {
    return (std::filesystem::path(Folder().path) / std::filesystem::path(fileName)).string();
}

std::optional<std::string> FileHelper::LoadTextFromFile(std::string_view fileName) {
    return files::ReadAll(GetPath(fileName));
}

bool FileHelper::WriteTextToFile(std::string_view fileName, std::string_view newData) {
    std::string err = files::WriteAtomic(GetPath(fileName), newData);
    if (err.empty()) return true;
    log::Error("[FileHelper] writing {} failed: {}", fileName, err);
    ShowErrorDiskFull(err);
    return false;
}

bool FileHelper::CheckFileExists(std::string_view fileName) {
    std::error_code ec;
    return std::filesystem::exists(GetPath(fileName), ec);
}

void FileHelper::DeleteDirection(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) log::Warn("[FileHelper] cannot delete {}: {}", path, ec.message());
}

bool FileHelper::SaveTextureToFile(const Texture2D& texture, std::string_view filename) {
    bool png = filename.find(".png") != std::string_view::npos;
    std::optional<std::string> bytes = png ? texture.EncodePng() : texture.EncodeJpeg();
    if (!bytes) {
        log::Warn("[FileHelper] cannot encode a {}x{} image for {}", texture.width, texture.height, filename);
        return false;
    }
    std::string err = files::WriteAtomic(GetPath(filename), *bytes);
    if (err.empty()) return true;
    log::Warn("[FileHelper] writing {} failed: {}", filename, err);
    return false;
}

std::optional<Texture2D> FileHelper::LoadTexture(std::string_view filename, bool /*isResize*/) {
    std::optional<std::string> bytes = files::ReadAll(GetPath(filename));
    if (!bytes) return std::nullopt;
    std::optional<Texture2D> image = Texture2D::Decode(*bytes);
    if (!image) log::Warn("[FileHelper] {} is not a PNG or JPEG picture", filename);
    return image;
}

void FileHelper::ShowErrorDiskFull(const std::string& message) {
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The C library says "No space left on device" where other platforms say "Disk full".
    bool full =
        lower.find("disk full") != std::string::npos || lower.find("no space left") != std::string::npos;
    if (!full) return;
    try {
        if (auto& toast = Folder().toast) toast("Disk full. Please check!");
    } catch (...) {
    }
}

}  // namespace zavrik
