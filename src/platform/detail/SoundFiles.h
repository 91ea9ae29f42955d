#pragma once
// Where clip files live: a resource path "Sounds/<name>" names "<folder>/<name>.wav" in the first
// folder that has it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik::detail {

// The build's generated sounds first, then the source assets' sounds.
std::vector<std::string> DefaultSoundFolders();

// The file for `resourcePath`, or none. The leading "Sounds/" is matched without regard to case and
// may be left out; paths that climb out of the folder ("..") or are absolute find nothing.
std::optional<std::string> FindSoundFile(const std::vector<std::string>& folders,
                                         std::string_view resourcePath);

}  // namespace zavrik::detail
