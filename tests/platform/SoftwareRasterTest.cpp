/*
 * Checks the software rasteriser on small in-memory canvases, without a window. A test draws
 * through a view onto a Canvas and then compares single pixels or counts over the whole canvas.
 * Expected colours are worked out by hand from blending and from sampling at pixel centres; for
 * sprite quads, two ways of drawing the same shape are compared instead. Pixels are 32-bit values
 * with alpha in the top byte, then red, green and blue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/detail/SoftwareRaster.h"

namespace zavrik {
namespace {

using detail::RasterClip;
using detail::RasterImage;

constexpr uint32_t kBlack = 0xFF000000u;

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int width, int height, uint32_t fill = kBlack)
        : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    // A view onto px, not a copy: drawing through it changes the canvas, and it must not outlive
    // the canvas.
    RasterImage Image() { return {px.data(), w, h, w}; }
    // A clip holds its left column and top row, then the first column and row past its end, so the
    // whole canvas is 0, 0, w, h.
    RasterClip All() const { return {0, 0, w, h}; }
    uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

int Red(uint32_t p) {
    return int((p >> 16) & 0xFF);
}
int Green(uint32_t p) {
    return int((p >> 8) & 0xFF);
}
int Blue(uint32_t p) {
    return int(p & 0xFF);
}

Vertex V(float x, float y, float u = 0, float v = 0, Color c = Color::White()) {
    return {{x, y}, {u, v}, c};
}

TEST(SoftwareRaster, TrianglesSharingEdgesCoverEachPixelOnce) {
    // A fan of half-transparent white triangles round a centre: a pixel covered twice would be
    // brighter than one blend, a gap would stay black inside the disc.
    Canvas canvas(64, 64);
    const Color half(1, 1, 1, 0.5f);
    const int n = 7;
    const float cx = 31.3f, cy = 30.7f, radius = 25;
    for (int i = 0; i < n; ++i) {
        // 6.2831853 is a full turn. Neighbours share the edge at angle a1, and the last triangle
        // ends one turn after the first began, which closes the fan.
        float a0 = 6.2831853f * i / n + 0.3f, a1 = 6.2831853f * (i + 1) / n + 0.3f;
        Vertex a = V(cx, cy, 0, 0, half),
               b = V(cx + radius * std::cos(a0), cy + radius * std::sin(a0), 0, 0, half),
               c = V(cx + radius * std::cos(a1), cy + radius * std::sin(a1), 0, 0, half);
        detail::RasterTriangle(canvas.Image(), canvas.All(), nullptr, a, b, c);
    }
    int covered = 0;
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            int r = Red(canvas.At(x, y));
            // White at alpha 0.5 over black gives 128; a second layer on the same pixel would give
            // about 192.
            ASSERT_TRUE(r == 0 || r == 128) << "pixel " << x << "," << y << " is " << r;
            covered += r == 128;
            // Well inside the polygon (its inner radius is radius * cos(pi / n)) nothing is missing.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The inner radius is 25 * cos(pi / 7), about 22.5, so testing up to 21.25 keeps more
            // than a pixel away from the rim.
            if (d < radius * 0.85f) {
                EXPECT_EQ(r, 128) << "gap at " << x << "," << y;
            }
        }
    // The seven triangles have an area of about 1710, so the count of covered pixels may be off by
    // about 51 at the rim.
    float area = 0.5f * n * radius * radius * std::sin(6.2831853f / n);
    EXPECT_NEAR(covered, area, area * 0.03f);
}

TEST(SoftwareRaster, SamplesTheTextureModulatesAndKeepsTransparentTexelsOut) {
    // 2x2 texture: red, green / blue, transparent.
    std::vector<uint32_t> texels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00FFFFFFu};
    RasterImage tex{texels.data(), 2, 2, 2};
    Canvas canvas(20, 10, 0xFF202020u);
    // One axis-aligned 8x8 quad at (1, 1), then the same at (11, 1) tinted half red.
    auto quad = [&](float x, Color tint) {
        Vertex a = V(x, 1, 0, 0, tint), b = V(x + 8, 1, 1, 0, tint), c = V(x + 8, 9, 1, 1, tint),
               d = V(x, 9, 0, 1, tint);
        detail::RasterTriangle(canvas.Image(), canvas.All(), &tex, a, b, c);
        detail::RasterTriangle(canvas.Image(), canvas.All(), &tex, a, c, d);
    };
    quad(1, Color::White());
    quad(11, Color(0.5f, 1, 1, 1));
    // In the first quad the texels meet at x = 5 and y = 5. Pixel 8 has its centre at 8.5, so u =
    // 7.5 / 8 = 0.94 picks the second texel, unmixed with its neighbour.
    struct Probe {
        int x, y;
        uint32_t want;
    } probes[] = {
        {2, 2, 0xFFFF0000u},  {8, 2, 0xFF00FF00u},
        {2, 8, 0xFF0000FFu},  {8, 8, 0xFF202020u},  // transparent texel: background stays
        {0, 0, 0xFF202020u},                        // outside
        {12, 2, 0xFF800000u},                       // red halved
        {18, 2, 0xFF00FF00u},                       // green untouched by a red tint
    };
    for (const auto& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST(SoftwareRaster, InterpolatesVertexColoursAndStaysInsideTheClip) {
    Canvas canvas(40, 20);
    const Color red(1, 0, 0), blue(0, 0, 1);
    Vertex a = V(0, 0, 0, 0, red), b = V(40, 0, 0, 0, blue), c = V(40, 20, 0, 0, blue),
           d = V(0, 20, 0, 0, red);
    RasterClip clip{5, 2, 35, 18};
    detail::RasterTriangle(canvas.Image(), clip, nullptr, a, b, c);
    detail::RasterTriangle(canvas.Image(), clip, nullptr, a, c, d);
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            bool inside = x >= 5 && x < 35 && y >= 2 && y < 18;
            if (!inside) {
                ASSERT_EQ(canvas.At(x, y), kBlack) << x << "," << y;
            }
        }
    EXPECT_GT(Red(canvas.At(6, 10)), 200);
    // Pixel 20 has its centre at 20.5, which is 20.5 / 40 = 0.5125 of the way to blue: red is 255
    // * 0.4875 = 124 and blue 255 * 0.5125 = 131.
    EXPECT_NEAR(Red(canvas.At(20, 10)), 124, 3);
    EXPECT_NEAR(Blue(canvas.At(20, 10)), 131, 3);
    EXPECT_GT(Blue(canvas.At(34, 10)), 200);
    EXPECT_EQ(Green(canvas.At(20, 10)), 0);
}

TEST(SoftwareRaster, SpriteQuadsFilledAsOneShapeMatchTheirTwoTriangles) {
    // 16x16 texture, every texel different.
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 977 % 0xFFFFFF);
    RasterImage tex{texels.data(), 16, 16, 16};
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    auto corner = [&](float x, float y, float u, float v) {
        // Turns the point by 0.4 rad round (30, 30). The farthest corner is 23.3 px from there, so
        // nothing leaves the 60 x 60 canvas.
        return V(30 + x * c - y * s, 30 + x * s + y * c, u, v);
    };
    // The first quad is a parallelogram, so one texture plane fits both its triangles. The
    // trapezoid has no such plane, and the last case splits along the other diagonal; these two
    // must match the separate triangles exactly.
    struct Case {
        const char* what;
        std::vector<Vertex> verts;
        std::vector<uint32_t> indices;
        bool exact;  // not one shape: drawn as the very same triangles
    } cases[] = {
        {"rotated sprite quad",
         {corner(-20, -12, 0, 0), corner(20, -12, 1, 0), corner(20, 12, 1, 1), corner(-20, 12, 0, 1)},
         {0, 1, 2, 0, 2, 3},
         false},
        {"trapezoid",
         {corner(-20, -12, 0, 0), corner(20, -12, 1, 0), corner(10, 12, 1, 1), corner(-10, 12, 0, 1)},
         {0, 1, 2, 0, 2, 3},
         true},
        {"other index order",
         {corner(-20, -12, 0, 0), corner(20, -12, 1, 0), corner(20, 12, 1, 1), corner(-20, 12, 0, 1)},
         {0, 1, 3, 1, 2, 3},
         true},
    };
    for (const auto& k : cases) {
        Canvas together(60, 60), apart(60, 60);
        detail::RasterTriangles(together.Image(), together.All(), &tex, k.verts.data(), k.indices.data(),
                                k.indices.size());
        for (size_t i = 0; i < k.indices.size(); i += 3)
            detail::RasterTriangle(apart.Image(), apart.All(), &tex, k.verts[k.indices[i]],
                                   k.verts[k.indices[i + 1]], k.verts[k.indices[i + 2]]);
        // The full quads have an area of 960 px and the trapezoid 720, so more than 600 covered
        // pixels show that the shape was really drawn. A fiftieth of 960 lets about 19 pixels
        // differ in colour.
        int covered = 0, coverageDiffers = 0, colourDiffers = 0;
        for (size_t i = 0; i < together.px.size(); ++i) {
            covered += apart.px[i] != kBlack;
            coverageDiffers += (together.px[i] != kBlack) != (apart.px[i] != kBlack);
            colourDiffers += together.px[i] != apart.px[i];
        }
        EXPECT_GT(covered, 600) << k.what;
        EXPECT_EQ(coverageDiffers, 0) << k.what;
        // One shape samples over one plane: at most a texel's rounding on a few pixels.
        EXPECT_LE(colourDiffers, k.exact ? 0 : covered / 50) << k.what;
    }
}

TEST(SoftwareRaster, DegenerateOrInvisibleTrianglesDrawNothing) {
    Canvas canvas(8, 8);
    const float nan = std::nanf("");
    const Color clear(1, 1, 1, 0);
    // By its geometry the huge triangle would cover the canvas, so black pixels show that it is
    // rejected and not just missed.
    const Vertex cases[][3] = {
        {V(1, 1), V(5, 5), V(3, 3)},                                         // a line
        {V(2, 2), V(2, 2), V(2, 2)},                                         // a point
        {V(nan, 1), V(5, 1), V(3, 6)},                                       // not a number
        {V(-1e30f, 0), V(1e30f, 0), V(0, 1e30f)},                            // absurdly large
        {V(1, 1, 0, 0, clear), V(5, 1, 0, 0, clear), V(3, 6, 0, 0, clear)},  // fully transparent
    };
    for (const auto& t : cases)
        detail::RasterTriangle(canvas.Image(), canvas.All(), nullptr, t[0], t[1], t[2]);
    for (uint32_t p : canvas.px) ASSERT_EQ(p, kBlack);
}

TEST(SoftwareRaster, BlitsTintedAndClippedWithTheImageHalfOffTheCanvas) {
    std::vector<uint32_t> texels(4 * 4, 0xFFFFFFFFu);
    texels[0] = 0x00FFFFFFu;  // a transparent corner
    RasterImage img{texels.data(), 4, 4, 4};
    Canvas canvas(6, 6);
    // The image spans columns 3 to 6 and rows -2 to 1; the clip and the canvas leave columns 3 and
    // 4 of rows 0 and 1.
    detail::RasterBlit(canvas.Image(), {0, 0, 5, 6}, img, 3, -2, 255, 0, 0, 255);      // clipped at x = 5
    // Here the image spans columns -2 to 1 and rows 3 to 6, so columns 0 and 1 of rows 3 to 5
    // remain. White at 128 of 255 over black gives 0x80.
    detail::RasterBlit(canvas.Image(), canvas.All(), img, -2, 3, 255, 255, 255, 128);  // half alpha
    EXPECT_EQ(canvas.At(3, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(4, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(5, 0), kBlack);  // outside the clip
    EXPECT_EQ(canvas.At(3, 2), kBlack);  // below the image
    EXPECT_EQ(canvas.At(0, 3), 0xFF808080u);
    EXPECT_EQ(canvas.At(1, 5), 0xFF808080u);
    EXPECT_EQ(canvas.At(2, 3), kBlack);
}

}  // namespace
}  // namespace zavrik
