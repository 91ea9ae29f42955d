#pragma once
// Draws a DrawList into an RGBA image in software: textured, vertex-coloured triangles with straight
// alpha blending and the commands' clip rectangles. Text runs are skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Render.h"

namespace zavrik::tools {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class SoftRaster {
public:
    // Loads a PNG and returns its texture handle (1-based), or 0 when it cannot be read.
    TextureHandle LoadTexture(const std::string& path, int& width, int& height);
    // Renders `list` (sorted here) over a background colour.
    Image Render(DrawList& list, int width, int height, Color background) const;
    static bool WritePng(const Image& img, const std::string& path);

private:
    std::vector<Image> textures_;
};

}  // namespace zavrik::tools
