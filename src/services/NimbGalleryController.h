#pragma once
// Pictures from the network and the game's picture folder. An image is downloaded through the HTTP
// client (http and https addresses only), decoded, and a copy kept in the data folder under
// `folderName`; the desktop's "gallery" is that same folder. File names are made here (a hash of the
// address, a time stamp), never taken from the address or from the reply.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Texture2D.h"

namespace zavrik {

class NimbGalleryController : public Behaviour {
  public:
    static constexpr size_t kMaxImageBytes = 16u << 20;
    static constexpr double kTimeoutSeconds = 30;

    // The controller of the current world, or null.
    static NimbGalleryController* Instance();

    // The picture folder inside the data folder (authored; a plain name: letters, digits, '_', '-').
    std::string folderName = "Gallery";

    using ImageCallback = std::function<void(bool ok, std::optional<Texture2D> image)>;
    // Downloads the image at `url`; `callback(true, image)` once it is decoded (and its copy written),
    // `callback(false, none)` on any failure.
    Routine IEWaitToGetImage(std::string url, ImageCallback callback);
    // Starts IEWaitToGetImage on this controller.
    void GetImage(std::string url, ImageCallback callback);
    // Writes `image` into the picture folder as a time-stamped PNG; the file's name in the data folder
    // ("<folder>/zavrik_yyyyMMdd_HHmmss_fff.png"), or none when it could not be written.
    std::optional<std::string> SaveImageToGallery(const Texture2D& image);

    // The file in the data folder that keeps the download of `url`: "<folder>/<16 hex digits>.png".
    std::string CacheFileName(const std::string& url) const;
    // `folderName` when it is a plain name, else "Gallery".
    std::string Folder() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool duplicate_ = false;
};

}  // namespace zavrik
