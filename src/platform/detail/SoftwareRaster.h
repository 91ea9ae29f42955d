#pragma once
// A small CPU rasteriser for the software drawing path: textured, colour-modulated triangles and
// image blits, alpha-blended onto an opaque 32-bit ARGB canvas (0xAARRGGBB words).
//
// Pixel centres sit at +0.5; a pixel is covered when its centre lies in [left, right) of a row
// whose centre lies in [top, bottom) of the shape, so two triangles sharing an edge never draw a
// pixel twice nor leave a gap. Textures are sampled at the nearest texel, clamped to the edge.

#include <cstdint>

#include "engine/Render.h"

namespace zavrik::detail {

// 0xAARRGGBB pixels; `pitch` is the row length in pixels.
struct RasterImage {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// A rectangle of pixels [x0, x1) x [y0, y1).
struct RasterClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills the whole canvas with one colour.
void RasterClear(const RasterImage& canvas, uint32_t argb);

// Draws the triangle a, b, c (screen pixels, texture coordinates 0..1, vertex colours) inside `clip`.
// `texture` null draws the vertex colours alone; `colourOverride` (when its alpha is not 0) replaces
// the colours' RGB, keeping their alpha (the placeholder box).
void RasterTriangle(const RasterImage& canvas, RasterClip clip, const RasterImage* texture, const Vertex& a,
                    const Vertex& b, const Vertex& c, uint32_t colourOverride = 0);

// Draws the triangles of `indices` (indexCount / 3 of them, every index valid) in order; pairs that
// make one parallelogram (a, b, c), (a, c, d), as sprite quads do, are filled as one shape.
void RasterTriangles(const RasterImage& canvas, RasterClip clip, const RasterImage* texture,
                     const Vertex* vertices, const uint32_t* indices, size_t indexCount,
                     uint32_t colourOverride = 0);

// Blends `image` with its top-left corner at (x, y), its RGB multiplied by `r, g, b` and its alpha
// by `a`, inside `clip`.
void RasterBlit(const RasterImage& canvas, RasterClip clip, const RasterImage& image, int x, int y, uint8_t r,
                uint8_t g, uint8_t b, uint8_t a);

}  // namespace zavrik::detail
