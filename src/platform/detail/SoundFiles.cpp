/*
 * Maps a clip's resource path to a WAV file by trying an ordered list of folders, where the first
 * hit wins. The list is built from the asset roots and handed to the search. When the search finds
 * nothing, the same list goes to the reporter, which remembers the paths it has already logged.
 */
#include "platform/detail/SoundFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace zavrik::detail {

std::vector<std::string> SoundFolders(const Resources& resources) {
    // Generated clips (the last root) first, then any clip kept with the sources.
    std::vector<std::string> folders = resources.Folders("sounds");
    std::reverse(folders.begin(), folders.end());
    return folders;
}

std::vector<std::string> DefaultSoundFolders() {
    return SoundFolders(Resources());
}

std::optional<std::string> FindSoundFile(const std::vector<std::string>& folders,
                                         std::string_view resourcePath) {
    std::string_view rel = resourcePath;
    constexpr std::string_view kPrefix = "sounds/";
    if (rel.size() >= kPrefix.size()) {
        bool match = true;
        for (size_t i = 0; i < kPrefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(rel[i])) != kPrefix[i]) match = false;
        if (match) rel.remove_prefix(kPrefix.size());
    }
    // Tested after the prefix is cut: "sounds//x" leaves "/x", and joining an absolute path would
    // discard the folder.
    if (rel.empty() || rel.front() == '/') return std::nullopt;
    std::filesystem::path relPath{std::string(rel)};
    for (const auto& part : relPath)
        if (part == "..") return std::nullopt;
    // Appended rather than set as an extension, so "hit.v2" becomes "hit.v2.wav" and not
    // "hit.wav".
    relPath += ".wav";
    for (const auto& folder : folders) {
        // The error-code overload does not throw; a folder that cannot be examined counts as a
        // miss.
        std::error_code ec;
        auto candidate = std::filesystem::path(folder) / relPath;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

void MissingSounds::Report(std::string_view resourcePath, const std::vector<std::string>& folders) {
    if (reported_.find(resourcePath) != reported_.end()) return;
    reported_.emplace(resourcePath);
    std::string where;
    for (const auto& f : folders) where += (where.empty() ? "" : ", ") + f;
    log::Warn("Sound \"{}\" has no WAV file (looked in {}); it plays as silence", resourcePath,
              where.empty() ? "no folder" : where);
}

}  // namespace zavrik::detail
