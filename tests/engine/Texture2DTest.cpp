/*
 * Round-trips small generated images through the PNG and JPEG encoders and the common decoder,
 * then feeds both directions input they must refuse. Refusal is an empty optional, so the tests
 * look at has_value before touching a result. PNG is compared byte for byte, JPEG within a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Texture2D.h"

using namespace zavrik;

namespace {

// Both sides must be at least 2, because the ramps divide by w - 1 and h - 1.
Texture2D Gradient(int w, int h) {
    Texture2D img = Texture2D::Filled(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored row by row with four bytes each: in an image 37 wide, pixel (2, 1)
            // starts at (1 * 37 + 2) * 4 = 156.
            uint8_t* p = &img.rgba[size_t(y * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 128;
            // Alpha alternates like a chessboard between 255 and 64, so neighbouring pixels differ
            // and a lost or shifted alpha channel cannot go unnoticed.
            p[3] = uint8_t((x + y) % 2 ? 255 : 64);
        }
    return img;
}

}  // namespace

TEST(Texture2D, PngKeepsEveryPixelIncludingAlpha) {
    Texture2D src = Gradient(37, 21);  // odd sizes catch row-stride mistakes
    auto png = src.EncodePng();
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->substr(0, 4), "\x89PNG");
    auto back = Texture2D::Decode(*png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    EXPECT_EQ(back->rgba, src.rgba);
}

TEST(Texture2D, JpegIsCloseAndOpaque) {
    // Alpha goes in as 10 and must come back as 255, since JPEG stores no alpha.
    Texture2D src = Texture2D::Filled(16, 8, 200, 40, 90, 10);
    auto jpg = src.EncodeJpeg(95);
    ASSERT_TRUE(jpg.has_value());
    // The cast is needed because char may be signed, in which case 0xFF would compare as -1.
    EXPECT_EQ(uint8_t((*jpg)[0]), 0xFF);
    EXPECT_EQ(uint8_t((*jpg)[1]), 0xD8);
    auto back = Texture2D::Decode(*jpg);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width, 16);
    ASSERT_EQ(back->height, 8);
    for (size_t i = 0; i < back->rgba.size(); i += 4) {
        EXPECT_NEAR(back->rgba[i], 200, 6);
        EXPECT_NEAR(back->rgba[i + 1], 40, 6);
        EXPECT_NEAR(back->rgba[i + 2], 90, 6);
        EXPECT_EQ(back->rgba[i + 3], 255);
    }
}

TEST(Texture2D, BadBytesDecodeToNone) {
    std::string png = *Texture2D::Filled(4, 4, 1, 2, 3).EncodePng();
    std::string huge = png;
    // IHDR width and height (big-endian, right after the 8-byte signature and the chunk header).
    huge.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));  // 100000 x 100000
    // Strings holding zero bytes are built with an explicit length, as a plain literal would end
    // at its first zero.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "<!DOCTYPE html><html>not found</html>"},
        {"signature only", png.substr(0, 8)},
        {"truncated", png.substr(0, png.size() / 2)},
        {"jpeg start only", std::string("\xFF\xD8\xFF\xE0", 4)},
        {"TGA-like header",
         std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x02\x00\x20\x00", 18) +
             std::string(16, '\x7f')},
        {"absurd size", huge},
    };
    for (auto& [what, bytes] : cases) EXPECT_FALSE(Texture2D::Decode(bytes).has_value()) << what;
}

TEST(Texture2D, InvalidImagesDoNotEncode) {
    Texture2D wrongSize = Texture2D::Filled(4, 4, 0, 0, 0);
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes and now has 63, so its size no longer matches its
    // dimensions.
    wrongSize.rgba.pop_back();
    const Texture2D cases[] = {Texture2D{}, Texture2D::Filled(0, 5, 0, 0, 0), wrongSize};
    for (auto& img : cases) {
        EXPECT_FALSE(img.IsValid());
        EXPECT_FALSE(img.EncodePng().has_value());
        EXPECT_FALSE(img.EncodeJpeg().has_value());
    }
}
