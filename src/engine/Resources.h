#pragma once
// Assets loaded by resource path ("UI/Layers/LMainMenu", "Sounds/sfx_win", "Data/gameplay").
// A path is looked up in each asset root in turn: as written, then with its folders lower-cased,
// with each of the given extensions.
//
// The roots are found at run time, never compiled in: the folders given with --assets, then the
// install tree beside the executable (<exe>/../share/zavrik/assets, <exe>/assets), then, in
// development, the build tree the executable lives in (its generated assets and the source assets/
// folder it was configured from).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {

class Resources {
  public:
    // The roots found from the executable's place (DiscoverRoots), unless SetRoots says otherwise.
    Resources();
    explicit Resources(std::vector<std::string> roots) : roots_(std::move(roots)) {}

    // The asset roots around the executable: an install tree beside it, else the build tree it was
    // built in. Empty when neither is found.
    static std::vector<std::string> DiscoverRoots();
    // The executable's folder (empty when the system does not tell).
    static std::string ExecutableFolder();
    void SetRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }
    const std::vector<std::string>& Roots() const { return roots_; }

    // The file a resource path names, trying `extensions` (".json", ".txt", ...) in order.
    std::optional<std::string> Resolve(std::string_view path,
                                       const std::vector<std::string>& extensions) const;
    // The existing folders named `sub` ("sounds", "atlases", "models") under the roots, in root order.
    std::vector<std::string> Folders(std::string_view sub) const;
    // The roots as one line for messages ("a, b").
    std::string RootsText() const;
    // The text of a resource (".json", ".txt" or none), or none when it is missing.
    std::optional<std::string> LoadText(std::string_view path) const;

  private:
    std::vector<std::string> roots_;
};

}  // namespace zavrik
