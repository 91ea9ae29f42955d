/*
 * Reads the rendered frame back as an opaque image and offers cropping and resizing on plain pixel
 * data. The rectangle form of TakePicture takes the whole frame first and then passes it to Crop.
 * Crop and ScaleTexture are static, leave their source unchanged and return nothing for input they
 * refuse, so callers must test the result. Pixels are four bytes each, stored row by row without
 * padding.
 */
#include "services/NimbScreenShotController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace zavrik {
namespace {

// Images larger than this on a side are refused (a resize to such a size is a mistake).
constexpr int kMaxSide = 16384;

}  // namespace

NimbScreenShotController* NimbScreenShotController::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbScreenShotController>() : nullptr;
}

void NimbScreenShotController::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbScreenShotController>(); other && other != this) {
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
}

void NimbScreenShotController::OnDestroy() {
    if (!duplicate_) world().Withdraw(this);
}

std::optional<Texture2D> NimbScreenShotController::TakePicture(Camera* camera) {
    // The renderer draws the one camera of the world; another camera has no view of its own to take.
    if (camera && camera != &world().camera())
        log::Info("[NimbScreenShotController] the world's camera is taken");
    IRenderer* renderer = world().platform().renderer;
    std::optional<Texture2D> frame = renderer ? renderer->ReadFrame() : std::nullopt;
    if (!frame || !frame->IsValid()) {
        log::Info("[NimbScreenShotController] this renderer gives no picture");
        return std::nullopt;
    }
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4; whatever the
    // renderer left there is replaced by full opacity.
    for (size_t i = 3; i < frame->rgba.size(); i += 4) frame->rgba[i] = 255;
    return frame;
}

std::optional<Texture2D> NimbScreenShotController::TakePicture(Camera* camera, int startX, int startY,
                                                               int sizeX, int sizeY) {
    std::optional<Texture2D> whole = TakePicture(camera);
    if (!whole) return std::nullopt;
    return Crop(*whole, startX, startY, sizeX, sizeY);
}

std::optional<Texture2D> NimbScreenShotController::Crop(const Texture2D& source, int x, int y, int width,
                                                        int height) {
    // The limits are subtracted, not added, so a huge x cannot overflow. In a source 100 wide, a
    // width of 30 allows x up to 70; a width of 120 gives the limit -20, which no accepted x
    // meets.
    if (!source.IsValid() || width <= 0 || height <= 0 || x < 0 || y < 0 || x > source.width - width ||
        y > source.height - height)
        return std::nullopt;
    Texture2D out;
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int row = 0; row < height; ++row) {
        // With a source 100 wide, x 10, y 2 and row 1, the copy starts at byte (3 * 100 + 10) * 4
        // = 1240.
        const uint8_t* from = source.rgba.data() + (size_t(y + row) * size_t(source.width) + size_t(x)) * 4;
        std::copy(from, from + size_t(width) * 4, out.rgba.data() + size_t(row) * size_t(width) * 4);
    }
    return out;
}

std::optional<Texture2D> NimbScreenShotController::ScaleTexture(const Texture2D& source, int width,
                                                                int height) {
    if (!source.IsValid() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    Texture2D out;
    out.width = width;
    out.height = height;
    // At the largest accepted size, 16384 on both sides, this takes 1 GiB.
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    // Pixel centres are matched: destination centre (i + 0.5) maps to source (i + 0.5) * ratio - 0.5,
    // and samples beyond the edge take the edge pixel.
    const double rx = double(source.width) / width, ry = double(source.height) / height;
    auto at = [&](int px, int py, int c) {
        px = std::clamp(px, 0, source.width - 1);
        py = std::clamp(py, 0, source.height - 1);
        return double(source.rgba[(size_t(py) * size_t(source.width) + size_t(px)) * 4 + size_t(c)]);
    };
    for (int j = 0; j < height; ++j) {
        const double sy = (j + 0.5) * ry - 0.5;
        const int y0 = int(std::floor(sy));
        const double fy = sy - y0;
        for (int i = 0; i < width; ++i) {
            const double sx = (i + 0.5) * rx - 0.5;
            // Rounding must go down, not towards zero, to keep fx within 0 to 1. Widening 2 pixels
            // to 4 gives sx = -0.25 for i = 0, so x0 = -1 and fx = 0.75, and both samples clamp to
            // pixel 0. For i = 1, sx = 0.25 mixes 75% of pixel 0 with 25% of pixel 1.
            const int x0 = int(std::floor(sx));
            const double fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                // Blends along x in two neighbouring rows, then between the rows by fy. Only these
                // four source pixels count, however strong the reduction: from 8 wide to 2, the
                // first result mixes columns 1 and 2 alone.
                const double top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const double bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                const double v = top * (1 - fy) + bottom * fy;
                out.rgba[(size_t(j) * size_t(width) + size_t(i)) * 4 + size_t(c)] =
                    uint8_t(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return out;
}

}  // namespace zavrik
