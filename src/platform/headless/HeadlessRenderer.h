#pragma once
// A renderer without a window: it keeps the last frame's draw list for tests to inspect, reports a
// fixed screen size and measures text by a simple deterministic rule instead of a font.

#include <string>
#include <vector>

#include "engine/Render.h"

namespace zavrik {

class HeadlessRenderer : public IRenderer {
  public:
    explicit HeadlessRenderer(Vec2 screenSize = {540, 960}) : screen_(screenSize) {}

    // Reads only the PNG header: a readable PNG gets a new handle and its size; anything else gives 0
    // and an error line naming the file.
    TextureHandle LoadTexture(const std::string& path, int& width, int& height) override;
    Vec2 ScreenSize() const override { return screen_; }
    // Each code point is 0.55 * fontSize wide (bold the same), each line 1.2 * fontSize high; the
    // widest line sets the width.
    Vec2 MeasureText(const std::string& text, float fontSize, bool bold) override;
    // Keeps a copy of `list`.
    void Present(const DrawList& list) override;

    void SetScreenSize(Vec2 size) { screen_ = size; }
    const DrawList& LastList() const { return last_; }
    int FrameCount() const { return frames_; }
    // The file each handle was loaded from (handle - 1 indexes it).
    const std::vector<std::string>& TexturePaths() const { return paths_; }

  private:
    Vec2 screen_;
    DrawList last_;
    int frames_ = 0;
    std::vector<std::string> paths_;
};

}  // namespace zavrik
