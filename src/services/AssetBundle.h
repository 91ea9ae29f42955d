#pragma once
// An asset bundle: a zip or (gzipped) tar archive of named assets ("fonts/Arabic.ttf",
// "texts/help.json"), read whole into memory through libarchive. A bundle is outside input: every
// entry must be a regular file whose path stays inside the bundle (no "..", no absolute path, no
// links), the sizes are bounded, and a damaged or truncated archive (a failed checksum, a missing
// end) is refused as a whole.
//
//   std::string error;
//   std::optional<AssetBundle> b = AssetBundle::Read(bytes, error);
//   if (b) if (const std::string* font = b->Find("fonts/Arabic.ttf")) Use(*font);

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {

class AssetBundle {
  public:
    static constexpr size_t kMaxEntries = 4096;
    static constexpr size_t kMaxTotalBytes = size_t(256) << 20;

    // The bundle in `bytes`; none with `error` set when it is not a readable, well-formed bundle.
    static std::optional<AssetBundle> Read(std::string_view bytes, std::string& error);

    // The bytes of the asset at `path`, or of the only asset whose file name without its
    // extension is `path` ("Arabic" finds "fonts/Arabic.ttf"); null when there is none.
    const std::string* Find(std::string_view path) const;
    std::vector<std::string> Names() const;
    size_t size() const { return entries_.size(); }

    // True for a relative path of plain parts: no "..", ".", empty part, backslash or drive.
    static bool IsSafeEntryPath(std::string_view path);

  private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace zavrik
