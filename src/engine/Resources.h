#pragma once
// Assets loaded by resource path ("UI/Layers/LMainMenu", "Sounds/sfx_win", "Data/gameplay").
// A path is looked up in each asset root in turn: as written, then with its folders lower-cased,
// with each of the given extensions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {

class Resources {
  public:
    // The source assets/ folder and the build's generated assets, unless SetRoots says otherwise.
    Resources();
    void SetRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }
    const std::vector<std::string>& Roots() const { return roots_; }

    // The file a resource path names, trying `extensions` (".json", ".txt", ...) in order.
    std::optional<std::string> Resolve(std::string_view path,
                                       const std::vector<std::string>& extensions) const;
    // The text of a resource (".json", ".txt" or none), or none when it is missing.
    std::optional<std::string> LoadText(std::string_view path) const;

  private:
    std::vector<std::string> roots_;
};

}  // namespace zavrik
