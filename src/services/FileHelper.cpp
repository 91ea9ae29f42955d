/*
 * Resolves file names against the current world's data folder and does the game's reading, writing
 * and deleting there. The folder and the error toast live in one DataFolder record per world, made
 * on first use as a temporary folder unless SetDataFolder came first. Text and image writes go
 * through WriteFile, and a failed write triggers a sweep for abandoned temporary files. A full
 * disk is shown to the player only by WriteTextToFile and ReportWriteFailure.
 */
#include "services/FileHelper.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>

#include <signal.h>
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

    // The process id separates concurrent runs, the counter separates worlds within one run: the
    // first gets "-1", the next "-2".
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
        // Only a folder made by CreateDefault is deleted; one given through SetDataFolder outlives
        // the world.
        if (temporary) std::filesystem::remove_all(path, ec);
    }
};

DataFolder& Folder() {
    return World::Current().Get<DataFolder>();
}

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
// belongs to another user. The range test comes first because kill reads 0 and negative numbers as
// process groups, and a larger number would not survive the cast.
bool ProcessIsAlive(int64_t pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// No write takes this long: a temporary file this old is left over, whoever owns its number now.
constexpr auto kTempFileMaxAge = std::chrono::minutes(10);

}  // namespace

void FileHelper::SetDataFolder(std::string folder) {
    files::MakeDirs(folder);
    World& w = World::Current();
    // A real folder is changed in place. A temporary one is replaced by a new record whose
    // `temporary` is false, so the given folder is never deleted by the destructor.
    if (DataFolder* d = w.Find<DataFolder>(); d && !d->temporary) {
        d->path = std::move(folder);
        return;
    }
    auto d = std::make_unique<DataFolder>();
    d->path = std::move(folder);
    // A toast set before the folder was known is carried over.
    if (DataFolder* old = w.Find<DataFolder>()) d->toast = std::move(old->toast);
    w.Add<DataFolder>(std::move(d));
}

const std::string& FileHelper::GetDataFolder() {
    return Folder().path;
}

void FileHelper::SetErrorToast(ErrorToast toast) {
    Folder().toast = std::move(toast);
}

// Joining follows std::filesystem: an absolute fileName replaces the data folder altogether.
std::string FileHelper::GetPath(std::string_view fileName) {
    return (std::filesystem::path(Folder().path) / std::filesystem::path(fileName)).string();
}

std::optional<std::string> FileHelper::LoadTextFromFile(std::string_view fileName) {
    return files::ReadAll(GetPath(fileName));
}

// Returns whether the toast was shown. Exceptions stop here, because this runs while a write
// failure is being reported and must not replace it with another one.
bool FileHelper::ShowErrorToast(const std::string& text) {
    auto& toast = Folder().toast;
    if (!toast) return false;
    try {
        toast(text);
        return true;
    } catch (...) {
        return false;
    }
}

// Returns "" on success. After a failure the sweep only makes room for later writes: this one is
// not tried again.
std::string FileHelper::WriteFile(std::string_view fileName, std::string_view bytes) {
    std::string err = files::WriteAtomic(GetPath(fileName), bytes);
    // A full disk is often full of the leftovers of earlier interrupted writes.
    if (!err.empty()) RemoveStaleTempFiles();
    return err;
}

bool FileHelper::WriteTextToFile(std::string_view fileName, std::string_view newData) {
    std::string err = WriteFile(fileName, newData);
    if (err.empty()) return true;
    log::Error("[FileHelper] writing {} failed: {}", fileName, err);
    ShowErrorDiskFull(err);
    return false;
}

// For writers that call files::WriteAtomic themselves, as AssetBundleCache::Store does. The name
// is used only in the log.
void FileHelper::ReportWriteFailure(std::string_view fileName, const std::string& error) {
    log::Error("[FileHelper] writing {} failed: {}", fileName, error);
    RemoveStaleTempFiles();
    ShowErrorDiskFull(error);
}

// Removes temporary files whose names carry an owner's process id. One written 11 minutes ago goes
// in any case; one written 2 minutes ago goes if its owner is dead, stays if another live process
// owns it, and if it is this process's own goes only with `ownToo`.
int FileHelper::RemoveStaleTempFiles(bool ownToo) {
    namespace fs = std::filesystem;
    const int64_t self = ::getpid();
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(Folder().path, ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<int64_t> owner = files::TempFileOwner(it->path().filename().string());
        // Kept apart from `ec`, so trouble with a single file does not end the walk.
        std::error_code fe;
        if (!owner || !it->is_regular_file(fe)) continue;
        auto written = it->last_write_time(fe);
        // If the time cannot be read the file does not count as old, and its owner decides.
        bool old = !fe && now - written > kTempFileMaxAge;
        // Another live process may be in the middle of its own write.
        if (!old && (*owner == self ? !ownToo : ProcessIsAlive(*owner))) continue;
        // remove gives false without an error when the file is already gone, for instance swept by
        // another process; that is neither counted nor logged.
        if (fs::remove(it->path(), fe)) {
            ++removed;
        } else if (fe) {
            log::Warn("[FileHelper] cannot remove the leftover {}: {}", it->path().string(), fe.message());
        }
    }
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        log::Warn("[FileHelper] cannot look for leftovers in {}: {}", Folder().path, ec.message());
    if (removed > 0)
        log::Info("[FileHelper] removed {} leftover temporary files of interrupted writes", removed);
    return removed;
}

// A failed check, such as a folder that may not be searched, reads as "does not exist".
bool FileHelper::CheckFileExists(std::string_view fileName) {
    std::error_code ec;
    return std::filesystem::exists(GetPath(fileName), ec);
}

// Takes the path as given, not relative to the data folder, and deletes everything below it. A
// path that does not exist is no error.
void FileHelper::DeleteDirection(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) log::Warn("[FileHelper] cannot delete {}: {}", path, ec.message());
}

bool FileHelper::SaveTextureToFile(const Texture2D& texture, std::string_view filename) {
    // ".png" anywhere in the name, in lower case, selects PNG; every other name is written as
    // JPEG.
    bool png = filename.find(".png") != std::string_view::npos;
    std::optional<std::string> bytes = png ? texture.EncodePng() : texture.EncodeJpeg();
    if (!bytes) {
        log::Warn("[FileHelper] cannot encode a {}x{} image for {}", texture.width, texture.height, filename);
        return false;
    }
    std::string err = WriteFile(filename, *bytes);
    if (err.empty()) return true;
    log::Warn("[FileHelper] writing {} failed: {}", filename, err);
    return false;
}

// A file that cannot be read gives none silently; one that cannot be decoded also logs a warning.
std::optional<Texture2D> FileHelper::LoadTexture(std::string_view filename, bool /*isResize*/) {
    std::optional<std::string> bytes = files::ReadAll(GetPath(filename));
    if (!bytes) return std::nullopt;
    std::optional<Texture2D> image = Texture2D::Decode(*bytes);
    if (!image) log::Warn("[FileHelper] {} is not a PNG or JPEG picture", filename);
    return image;
}

// Matches on the message text, lowered first so that case does not matter. Other write errors show
// the player nothing here.
void FileHelper::ShowErrorDiskFull(const std::string& message) {
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The C library says "No space left on device" where other platforms say "Disk full".
    bool full =
        lower.find("disk full") != std::string::npos || lower.find("no space left") != std::string::npos;
    if (full) ShowErrorToast("Disk full. Please check!");
}

}  // namespace zavrik
