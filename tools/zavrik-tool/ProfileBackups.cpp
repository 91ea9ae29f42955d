/*
 * Finds, names and makes the dated copies beside the profile, and replaces the profile itself.
 * ParseBackupName decides what counts as a copy: ListBackups puts each regular file's name through
 * it and drops the names it rejects. KeepCurrentProfile builds names of the same form, so its
 * copies are found again later. A caller that replaces the profile must run KeepCurrentProfile
 * before WriteProfile, because WriteProfile keeps nothing of the old text.
 */
#include "ProfileBackups.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Files.h"
#include "profile/DatabaseController.h"
#include "profile/UserData.h"

namespace zavrik::tool {
namespace {

namespace fs = std::filesystem;

const std::string kUser = DatabaseController::kUserFileName;

}  // namespace

std::optional<ProfileBackup> ParseBackupName(const std::string& name) {
    for (const char* kind : {"unreadable", "backup"}) {
        std::string prefix = kUser + "." + kind + "-";
        if (name.rfind(prefix, 0) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // A stamp is 14 characters long, as in 20240131235959, so a shorter rest cannot hold one.
        if (rest.size() < 14) return std::nullopt;
        std::optional<DateTime> stamp = DateTime::ParseExact(rest.substr(0, 14), kInstantPattern);
        if (!stamp) return std::nullopt;
        // A second copy of the same second carries "-<n>".
        std::string tail = rest.substr(14);
        if (!tail.empty()) {
            // "-2" passes; a lone "-" or a tail such as "x2" makes it another file's name.
            if (tail[0] != '-' || tail.size() < 2) return std::nullopt;
            for (size_t i = 1; i < tail.size(); ++i)
                if (!std::isdigit(static_cast<unsigned char>(tail[i]))) return std::nullopt;
        }
        return ProfileBackup{name, kind, *stamp, 0};
    }
    return std::nullopt;
}

std::vector<ProfileBackup> ListBackups(const std::string& folder) {
    std::vector<ProfileBackup> out;
    std::error_code ec;
    // The error_code forms do not throw: a folder that is missing or cannot be opened gives an
    // empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (std::optional<ProfileBackup> b = ParseBackupName(it->path().filename().string())) {
            b->size = it->file_size(ec);
            out.push_back(*b);
        }
    }
    // Stamps count whole seconds, so the name breaks a tie: of two copies of one kind, the one
    // ending in "-2" comes before the one without a number.
    std::sort(out.begin(), out.end(), [](const ProfileBackup& a, const ProfileBackup& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.name > b.name;
    });
    return out;
}

bool KeepCurrentProfile(const std::string& folder, const DateTime& now, std::string& keptName,
                        std::string& error) {
    keptName.clear();
    std::string current = (fs::path(folder) / kUser).string();
    std::error_code ec;
    if (!fs::exists(current, ec)) return true;
    std::optional<std::string> text = files::ReadAll(current);
    if (!text) {
        error = current + ": cannot be read, so it cannot be kept; nothing was changed";
        return false;
    }
    std::string base = kUser + ".backup-" + now.Format(kInstantPattern);
    std::string name = base;
    // The bare name is the first copy, so numbering starts at 2 and moves on while a name is
    // taken; earlier copies are not overwritten.
    for (int n = 2; fs::exists(fs::path(folder) / name, ec); ++n) name = base + "-" + std::to_string(n);
    std::string e = files::WriteAtomic((fs::path(folder) / name).string(), *text);
    if (!e.empty()) {
        error = (fs::path(folder) / name).string() + ": " + e + "; nothing was changed";
        return false;
    }
    keptName = name;
    return true;
}

std::string WriteProfile(const std::string& folder, const std::string& text) {
    if (!files::MakeDirs(folder)) return folder + ": the folder cannot be made";
    return files::WriteAtomic((fs::path(folder) / kUser).string(), text);
}

}  // namespace zavrik::tool
