#pragma once
// A plain RGBA image in memory, with PNG and JPEG decoding and encoding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {

struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

    // A width x height image filled with one colour.
    static Texture2D Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    // True when the size is positive and `rgba` holds exactly width * height * 4 bytes.
    bool IsValid() const;

    // Decodes PNG or JPEG bytes to RGBA; none for anything else, damaged data or absurd sizes.
    static std::optional<Texture2D> Decode(std::string_view bytes);
    // PNG file bytes of a valid image; none when the image is not valid.
    std::optional<std::string> EncodePng() const;
    // JPEG file bytes (alpha dropped), `quality` 1..100; none when the image is not valid.
    std::optional<std::string> EncodeJpeg(int quality = 75) const;
};

}  // namespace zavrik
