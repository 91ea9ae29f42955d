/*
 * Finds the asset folders around the running executable and maps resource paths to files under
 * them. A default-constructed object starts with the discovered roots; lookups walk that list in
 * order, so an earlier root wins. Text loading resolves the path first, then reads the file found.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"

namespace zavrik {

namespace {

namespace fs = std::filesystem;

bool IsAssetRoot(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec) && !fs::is_empty(p, ec);
}

// The source folder a CMake build tree was configured from, read from its cache.
std::optional<fs::path> SourceDirOfBuildTree(const fs::path& buildDir) {
    auto cache = files::ReadAll((buildDir / "CMakeCache.txt").string());
    if (!cache) return std::nullopt;
    // The project's own entry is preferred; CMake's top-level source folder is the fallback.
    for (std::string_view key : {"Zavrik_SOURCE_DIR:STATIC=", "CMAKE_HOME_DIRECTORY:INTERNAL="}) {
        size_t at = cache->find(key);
        if (at == std::string::npos) continue;
        size_t start = at + key.size();
        size_t end = cache->find('\n', start);
        return fs::path(cache->substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return std::nullopt;
}

}  // namespace

Resources::Resources() : roots_(DiscoverRoots()) {}

std::string Resources::ExecutableFolder() {
    std::error_code ec;
    // Relies on Linux's /proc; where the link cannot be read, the empty result makes DiscoverRoots
    // return no roots.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> Resources::DiscoverRoots() {
    // The search runs once per process, on the first call; later calls return copies of the same
    // list.
    static const std::vector<std::string> roots = [] {
        std::vector<std::string> out;
        std::string exeDir = ExecutableFolder();
        if (exeDir.empty()) return out;
        fs::path exe(exeDir);
        // An install tree: everything in one folder.
        for (const fs::path& p : {exe.parent_path() / "share" / "zavrik" / "assets", exe / "assets"})
            if (IsAssetRoot(p)) {
                out.push_back(fs::weakly_canonical(p).string());
                return out;
            }
        // A build tree: the nearest folder above the executable with a CMake cache.
        for (fs::path dir = exe; !dir.empty(); dir = dir.parent_path()) {
            // The nearest cache ends the walk even if neither assets folder qualifies. Source
            // assets go before generated ones, so they win in Resolve.
            if (auto src = SourceDirOfBuildTree(dir)) {
                if (IsAssetRoot(*src / "assets")) out.push_back((*src / "assets").string());
                if (IsAssetRoot(dir / "assets")) out.push_back((dir / "assets").string());
                break;
            }
            // The parent of "/" is "/" itself, so dir never becomes empty and the loop needs this
            // exit.
            if (dir == dir.parent_path()) break;
        }
        return out;
    }();
    return roots;
}

std::vector<std::string> Resources::Folders(std::string_view sub) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& root : roots_)
        if (fs::path p = fs::path(root) / std::string(sub); fs::is_directory(p, ec))
            out.push_back(p.string());
    return out;
}

std::string Resources::RootsText() const {
    if (roots_.empty()) return "(no asset folder found)";
    std::string out;
    for (const auto& r : roots_) out += (out.empty() ? "" : ", ") + r;
    return out;
}

std::optional<std::string> Resources::Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions) const {
    namespace fs = std::filesystem;
    // Any ".." is refused, even inside a name such as "a..b", so a path cannot climb out of its
    // root.
    if (path.empty() || path.find("..") != std::string_view::npos) return std::nullopt;
    std::string asWritten(path);
    std::string lowered = asWritten;
    size_t slash = lowered.rfind('/');
    // Only the folders are lowered: "UI/Layers/LMainMenu" becomes "ui/layers/LMainMenu". Without a
    // slash both spellings stay equal.
    if (slash != std::string::npos)
        std::transform(lowered.begin(), lowered.begin() + long(slash), lowered.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code ec;
    // Roots are the outer loop, so a lower-cased match in the first root beats an exact one in the
    // second.
    for (const auto& root : roots_)
        for (const std::string& p : {asWritten, lowered})
            for (const auto& ext : extensions) {
                fs::path f = fs::path(root) / (p + ext);
                if (fs::is_regular_file(f, ec)) return f.string();
            }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    // The empty extension comes first, so a path already ending in ".json" matches as it stands.
    auto f = Resolve(path, {"", ".json", ".txt"});
    if (!f) return std::nullopt;
    return files::ReadAll(*f);
}

}  // namespace zavrik
