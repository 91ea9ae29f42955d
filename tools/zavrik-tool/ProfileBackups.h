#pragma once
// The profile files of a data folder: "user.dino" and the copies kept beside it, those the game set
// aside as unreadable ("user.dino.unreadable-<yyyyMMddHHmmss>[-n]") and those this tool keeps before
// it replaces the profile ("user.dino.backup-<yyyyMMddHHmmss>[-n]").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"

namespace zavrik::tool {

struct ProfileBackup {
    std::string name;  // the file name in the data folder
    std::string kind;  // "unreadable" or "backup"
    DateTime stamp;    // from the name
    uintmax_t size = 0;
};

// The kept copies in `folder`, newest first. Other files are not listed.
std::vector<ProfileBackup> ListBackups(const std::string& folder);

// The kind and stamp of a kept copy's file name; none for any other name.
std::optional<ProfileBackup> ParseBackupName(const std::string& name);

// Copies the current "user.dino" of `folder` to a new "user.dino.backup-<now>" and returns its name;
// empty when there is no profile to keep. False with `error` when the copy cannot be written.
bool KeepCurrentProfile(const std::string& folder, const DateTime& now, std::string& keptName,
                        std::string& error);

// Replaces "user.dino" of `folder` with `text` (atomically). Empty on success, else the error.
std::string WriteProfile(const std::string& folder, const std::string& text);

}  // namespace zavrik::tool
