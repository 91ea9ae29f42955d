#pragma once
// Draws the game's draw lists with an SDL_Renderer: triangles (textured or plain colour) through
// SDL_RenderGeometry, clip rectangles, and text runs rendered with SDL2_ttf into cached textures.
//
// Coordinates are output (drawable) pixels, so on a high-DPI screen nothing is scaled twice. They
// are relative to the play frame (see PlayFrame.h): the whole of a portrait window, or a centred
// portrait frame in a landscape one, whose bars stay in `barColor` and are never drawn on.
// ScreenSize() is the frame's size, so the game lays itself out in the frame as on a phone.
// A sprite without a texture, or a handle this renderer never gave out, is drawn as a magenta box.
// When no font file is found, one error line says so, text is skipped and MeasureText estimates.

#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "platform/sdl/PlayFrame.h"

struct SDL_Renderer;

namespace zavrik {

struct SdlRendererOptions {
    // Font files tried in order; the first that exists is the UI font.
    std::vector<std::string> fontCandidates = DefaultFontCandidates();
    // Colour the frame is cleared to.
    Color clearColor{0.09f, 0.11f, 0.15f, 1.0f};
    // Width / height of the play frame in a window at least as wide as high (0: the whole window).
    float frameAspect = 9.0f / 16.0f;
    // Colour of the bars beside the frame.
    Color barColor{0, 0, 0, 1};
    // Limits of the cache of rendered text runs (least recently used runs are dropped first).
    size_t textCacheEntries = 512;
    size_t textCacheBytes = 48u << 20;

    static std::vector<std::string> DefaultFontCandidates();
};

class SdlRenderer : public IRenderer {
  public:
    // Draws with `renderer`, which it does not own and which must outlive it.
    explicit SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Loads a PNG (any format SDL_image reads); the same path gives the same handle.
    TextureHandle LoadTexture(const std::string& path, int& width, int& height) override;
    // The play frame's size in pixels.
    Vec2 ScreenSize() const override;
    // Where the play frame lies in the output (drawable) pixels, now.
    PlayFrame Frame() const;
    // Exact size from the font: the widest '\n'-separated line, and the font height plus one line
    // skip per further line.
    Vec2 MeasureText(const std::string& text, float fontSize, bool bold) override;
    bool SetFontFile(const std::string& path) override;
    // Draws `list` (already sorted) and presents it; while suspended only remembers it.
    void Present(const DrawList& list) override;

    // Draws the last list given to Present again (without presenting) and writes the whole output,
    // bars included, to `path` as an opaque PNG. False, with an error line, when reading the pixels or
    // writing the file fails.
    bool Screenshot(const std::string& path);

    // While suspended (app in the background) Present draws nothing.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool IsSuspended() const { return suspended_; }
    void SetClearColor(Color c) { options_.clearColor = c; }

    // Loads every texture again into the same handles and drops the text cache (after the graphics
    // device was reset and textures were lost).
    void ReloadTextures();

    // The font file in use; empty when none was found.
    const std::string& FontPath() const;
    size_t CachedTextRuns() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    SdlRendererOptions options_;
    bool suspended_ = false;
};

}  // namespace zavrik
