#pragma once
// Where clip files live: a resource path "Sounds/<name>" names "<folder>/<name>.wav" in the first
// folder that has it.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"

namespace zavrik::detail {

// The "sounds" folders under the asset roots, generated clips first.
std::vector<std::string> SoundFolders(const Resources& resources);
// SoundFolders of the roots found around the executable.
std::vector<std::string> DefaultSoundFolders();

// The file for `resourcePath`, or none. The leading "Sounds/" is matched without regard to case and
// may be left out; paths that climb out of the folder ("..") or are absolute find nothing.
std::optional<std::string> FindSoundFile(const std::vector<std::string>& folders,
                                         std::string_view resourcePath);

// Logs a clip that has no file once per resource path, so a missing sound is one clear line and then
// plays as silence without flooding the log each time the game asks for it.
class MissingSounds {
  public:
    void Report(std::string_view resourcePath, const std::vector<std::string>& folders);

  private:
    std::set<std::string, std::less<>> reported_;
};

}  // namespace zavrik::detail
