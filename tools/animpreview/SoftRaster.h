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

class SoftRaster : public IRenderer {
  public:
    // Loads a PNG and returns its texture handle (1-based), or 0 when it cannot be read.
    TextureHandle LoadTexture(const std::string& path, int& width, int& height) override;
    Vec2 ScreenSize() const override { return {float(width_), float(height_)}; }
    Vec2 MeasureText(const std::string& text, float fontSize, bool) override {
        return {float(text.size()) * fontSize * 0.5f, fontSize};
    }
    // Renders into `last()` at the size given by SetSize.
    void Present(const DrawList& list) override;
    void SetSize(int width, int height) { width_ = width, height_ = height; }
    const Image& last() const { return last_; }
    // Renders `list` (sorted here) over a background colour.
    Image Render(DrawList& list, int width, int height, Color background) const;
    static bool WritePng(const Image& img, const std::string& path);

  private:
    std::vector<Image> textures_;
    int width_ = 540, height_ = 960;
    Image last_;
};

}  // namespace zavrik::tools
