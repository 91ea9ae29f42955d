#include "engine/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"

namespace zavrik {

Resources::Resources() : roots_{ZAVRIK_ASSET_DIR, ZAVRIK_GEN_ASSET_DIR} {}

std::optional<std::string> Resources::Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions) const {
    namespace fs = std::filesystem;
    if (path.empty() || path.find("..") != std::string_view::npos) return std::nullopt;
    std::string asWritten(path);
    std::string lowered = asWritten;
    size_t slash = lowered.rfind('/');
    if (slash != std::string::npos)
        std::transform(lowered.begin(), lowered.begin() + long(slash), lowered.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code ec;
    for (const auto& root : roots_)
        for (const std::string& p : {asWritten, lowered})
            for (const auto& ext : extensions) {
                fs::path f = fs::path(root) / (p + ext);
                if (fs::is_regular_file(f, ec)) return f.string();
            }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto f = Resolve(path, {"", ".json", ".txt"});
    if (!f) return std::nullopt;
    return files::ReadAll(*f);
}

}  // namespace zavrik
