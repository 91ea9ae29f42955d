/*
 * Converts between encoded PNG or JPEG bytes and a plain RGBA pixel buffer, using the stb
 * libraries. Decode checks the signature, the length and the header's dimensions before it lets
 * stb allocate pixels. Both encoders refuse an image that fails IsValid, then collect stb's output
 * in a string.
 */
#include "engine/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace zavrik {
namespace {

// Larger pictures are refused before any pixel memory is taken: a few header bytes must not be able
// to ask for gigabytes.
constexpr int kMaxSide = 16384;
// Limits the total as well as the sides: 8192 x 8192 is exactly 67108864 pixels and passes, 16384
// x 16384 is four times too many.
constexpr int64_t kMaxPixels = int64_t(64) * 1024 * 1024;

bool LooksLikePng(std::string_view b) {
    return b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}
bool LooksLikeJpeg(std::string_view b) {
    // The casts matter where char is signed, since 0xFF would then compare as -1.
    return b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF;
}

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

Texture2D Texture2D::Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Texture2D img;
    // Negative sizes become 0, giving an empty image that IsValid rejects.
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

bool Texture2D::IsValid() const {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    return rgba.size() == size_t(width) * size_t(height) * 4;
}

std::optional<Texture2D> Texture2D::Decode(std::string_view bytes) {
    // stb_image also guesses formats without a signature (TGA); only real PNG and JPEG data is taken.
    if (!LooksLikePng(bytes) && !LooksLikeJpeg(bytes)) return std::nullopt;
    // stb takes the length as an int.
    if (bytes.size() > size_t(INT_MAX)) return std::nullopt;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = int(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Reads only the header, so the size is known before pixels are decoded.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels) return std::nullopt;
    // The 4 asks for RGBA whatever the file holds; comp receives the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) return std::nullopt;
    Texture2D img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return img;
}

std::optional<std::string> Texture2D::EncodePng() const {
    if (!IsValid()) return std::nullopt;
    std::string out;
    // The last argument is the row stride in bytes, with no padding between rows.
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4))
        return std::nullopt;
    return out;
}

std::optional<std::string> Texture2D::EncodeJpeg(int quality) const {
    if (!IsValid()) return std::nullopt;
    std::string out;
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba.data(),
                                std::clamp(quality, 1, 100)))
        return std::nullopt;
    return out;
}

}  // namespace zavrik
