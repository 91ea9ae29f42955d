/*
 * Downloads pictures for a callback and keeps a PNG copy of each, and saves pictures handed in by
 * the game under time-stamped names. GetImage only starts the coroutine IEWaitToGetImage, which
 * does the fetching, checking and storing. Both writing paths take their folder from Folder and
 * create it through EnsureFolder before saving. One instance serves a world: Awake registers the
 * first and destroys a later one, and the duplicate flag tells OnDestroy whether there is a
 * registration to withdraw.
 */
#include "services/NimbGalleryController.h"

#include <cctype>
#include <filesystem>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/FileHelper.h"

namespace zavrik {
namespace {

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64. The
// result names cache files, so a changed constant or order would give known addresses new file
// names.
uint64_t Fnv1a64(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool IsWebAddress(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error, so repeated calls succeed.
    std::filesystem::create_directories(FileHelper::GetPath(folder), ec);
    if (ec) log::Warn("[NimbGalleryController] the folder {} cannot be made: {}", folder, ec.message());
    return !ec;
}

}  // namespace

NimbGalleryController* NimbGalleryController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbGalleryController>() : nullptr;
}

void NimbGalleryController::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbGalleryController>(); other && other != this) {
        // Set before the destruction, so that OnDestroy of this duplicate leaves the first
        // controller registered.
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void NimbGalleryController::OnDestroy() {
    if (duplicate_) return;
    StopAllCoroutines();
    world().Withdraw(this);
}

std::string NimbGalleryController::Folder() const {
    // An empty name or one above 64 characters starts as false and the loop can't turn it true
    // again. Separators and dots fail the test, so "../pics" gives "Gallery" and the files stay
    // inside the data folder.
    bool plain = !folderName.empty() && folderName.size() <= 64;
    for (char c : folderName)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    return plain ? folderName : "Gallery";
}

std::string NimbGalleryController::CacheFileName(const std::string& url) const {
    return fmt::format("{}/{:016x}.png", Folder(), Fnv1a64(url));
}

void NimbGalleryController::GetImage(std::string url, ImageCallback callback) {
    StartCoroutine(IEWaitToGetImage(std::move(url), std::move(callback)));
}

Routine NimbGalleryController::IEWaitToGetImage(std::string url, ImageCallback callback) {
    std::optional<Texture2D> image;
    HttpClient* http = world().Find<HttpClient>();
    if (!IsWebAddress(url)) {
        log::Warn("[NimbGalleryController] only http and https addresses are fetched");
    } else if (!http) {
        log::Warn("[NimbGalleryController] no HTTP client; nothing fetched");
    } else {
        // The handle lives in this routine's frame: a routine stopped with its owner cancels it.
        HttpRequestHandle request =
            http->Get(url, {{"Accept", "image/png, image/jpeg"}}, {}, kTimeoutSeconds);
        co_await WaitUntil([&request] { return request.IsDone(); });
        const HttpResponse& r = request.Result();
        // The checks run from cheap to costly: status, then size, then decoding. A body of exactly
        // 16777216 bytes (16 << 20) still passes; one byte more is refused before it reaches the
        // decoder.
        if (!r.IsSuccess())
            log::Warn("[NimbGalleryController] the image was not fetched: {}",
                      r.error.empty() ? "status " + std::to_string(r.status) : r.error);
        else if (r.body.size() > kMaxImageBytes)
            log::Warn("[NimbGalleryController] the image is too large ({} bytes)", r.body.size());
        else if (!(image = Texture2D::Decode(r.body)))
            log::Warn("[NimbGalleryController] the reply is not a PNG or JPEG picture");
    }
    // Keeping the copy is optional: if the folder or the file can't be written, the callback still
    // receives true and the picture.
    if (image && EnsureFolder(Folder())) FileHelper::SaveTextureToFile(*image, CacheFileName(url));
    const bool ok = image.has_value();
    if (callback) callback(ok, std::move(image));
}

std::optional<std::string> NimbGalleryController::SaveImageToGallery(const Texture2D& image) {
    if (!image.IsValid() || !EnsureFolder(Folder())) return std::nullopt;
    const DateTime now = world().Get<IWallClock>().Now();
    std::string name = Folder() + "/zavrik_" + now.Format("yyyyMMdd_HHmmss_fff") + ".png";
    // Pictures saved within the same millisecond would share a name, so the second gets "_2", the
    // third "_3", until a free name is found.
    for (int n = 2; FileHelper::CheckFileExists(name); ++n)
        name = Folder() + "/zavrik_" + now.Format("yyyyMMdd_HHmmss_fff") + "_" + std::to_string(n) + ".png";
    if (!FileHelper::SaveTextureToFile(image, name)) return std::nullopt;
    return name;
}

}  // namespace zavrik
