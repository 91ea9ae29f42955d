#pragma once
// What the game hands the drawing backend each frame: a list of textured triangles and text runs
// with sort keys. The SDL backend draws it; the headless backend drops it (tests may read it).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace zavrik {

// A texture known to the renderer; 0 means "no texture" (plain colour).
using TextureHandle = uint32_t;

// The handle a sprite without a texture (missing atlas or name) is drawn with: renderers show it as a
// magenta box so the gap is visible.
constexpr TextureHandle kPlaceholderTexture = 0xFFFFFFFFu;

// A named rectangle of an atlas texture.
struct Sprite {
    std::string name;  // "<atlas>/<name>", e.g. "ui/icon_close"
    TextureHandle texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates, v down
    float width = 0, height = 0;           // pixels at 1:1
    Vec2 pivot{0.5f, 0.5f};                // 0..1 from the bottom-left corner
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // nine-slice, pixels
    bool placeholder = false;  // true when the atlas or the name was missing

    // The handle to draw this sprite with: its texture, or kPlaceholderTexture when it has none.
    TextureHandle DrawTexture() const { return placeholder || texture == 0 ? kPlaceholderTexture : texture; }
};

struct Vertex {
    Vec2 pos;  // screen pixels, origin top-left, y down
    Vec2 uv;
    Color color;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextRun {
    std::string text;  // UTF-8
    float fontSize = 24;
    Color color;
    float x = 0, y = 0, width = 0, height = 0;  // box in screen pixels (top-left origin)
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
    Color outline = Color::Clear();
};

struct DrawCommand {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    int32_t layer = 0;      // canvases above the world: world = 0, canvases = 1 + sort order
    float depth = 0;        // within a layer: larger is drawn later
    uint32_t sequence = 0;  // submission order, breaks ties
    TextureHandle texture = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // into DrawList::indices
    int32_t textIndex = -1;                   // into DrawList::texts
    bool clip = false;
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

class DrawList {
  public:
    void Clear();
    // Appends triangles; `indices` index into `verts` (0-based).
    void AddTriangles(int32_t layer, float depth, TextureHandle tex, const Vertex* verts, size_t vertCount,
                      const uint32_t* indices, size_t indexCount);
    // Appends an axis-aligned quad (x, y top-left, pixels) with texture coordinates from `sprite`
    // (plain colour when it is null, a placeholder box when it has no texture).
    void AddQuad(int32_t layer, float depth, const Sprite* sprite, float x, float y, float w, float h,
                 Color c);
    // A text run; copying one (a view's run kept from frame to frame) reuses the memory of the texts
    // of earlier frames, so a steady list allocates nothing.
    void AddText(int32_t layer, float depth, const TextRun& run);
    void AddText(int32_t layer, float depth, TextRun&& run);
    // Orders commands by layer, then depth, then submission order (in place; a NaN depth counts as
    // deeper than any number).
    void Sort();

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<TextRun> texts;
    std::vector<DrawCommand> commands;

  private:
    void AddTextCommand(int32_t layer, float depth);

    // The strings of the texts cleared away, by text index, kept for their memory. Copies of a list
    // do not take them.
    struct SpareStrings {
        std::vector<std::string> items;
        SpareStrings() = default;
        SpareStrings(const SpareStrings&) {}
        SpareStrings(SpareStrings&&) = default;
        SpareStrings& operator=(const SpareStrings&) { return *this; }
        SpareStrings& operator=(SpareStrings&&) = default;
    };

    uint32_t sequence_ = 0;
    SpareStrings spare_;
};

// The drawing backend.
class IRenderer {
  public:
    virtual ~IRenderer() = default;
    // Loads a PNG by file path; returns 0 (and logs) when it cannot. Width and height are set on success.
    virtual TextureHandle LoadTexture(const std::string& path, int& width, int& height) = 0;
    // Size of the drawable area in pixels.
    virtual Vec2 ScreenSize() const = 0;
    // Draws every text from now on with the font file at `path` (a language's own font); an empty
    // path brings the default font back. False, keeping the font in use, when the file cannot serve.
    virtual bool SetFontFile(const std::string& path) {
        (void)path;
        return false;
    }
    // Size in pixels that `text` takes at `fontSize`.
    virtual Vec2 MeasureText(const std::string& text, float fontSize, bool bold) = 0;
    // Draws one frame's list (already sorted) and presents it.
    virtual void Present(const DrawList& list) = 0;
};

}  // namespace zavrik
