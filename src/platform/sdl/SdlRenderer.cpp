/*
 * Turns a sorted DrawList into pixels through SDL: textured triangles and text inside a play
 * frame, with bars around it. Present keeps a copy of the list and draws it; Screenshot draws that
 * copy again and saves it as a PNG. DrawFrame paints bars and background, then either hands merged
 * triangle batches and text textures to SDL or, on SDL's software renderer, rasterises the whole
 * frame in strips into one streaming texture. Both ways get text images from one cache, filled
 * through Impl::Text, which opens fonts by size and style. Fonts, textures, the text cache and the
 * scratch buffers live in Impl and are used from one thread; the strips only read what was
 * resolved for them beforehand.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/Log.h"
#include "platform/detail/BidiText.h"
#include "platform/detail/LruCache.h"
#include "platform/detail/ParallelBands.h"
#include "platform/detail/SoftwareRaster.h"
#include "platform/detail/TextLayout.h"

namespace zavrik {
namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Must stay below 1024: the font key keeps the pixel size in its low 10 bits, and a larger size
// would run into the bold bit.
constexpr int kMaxFontPixels = 512;
// Each combination of size, bold and outline counts as one open font.
constexpr size_t kMaxOpenFonts = 48;

// Nearest whole pixel size within 1 to kMaxFontPixels: 12.5 becomes 13, 0 becomes 1, 900 becomes
// 512.
int FontPixels(float fontSize) {
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxFontPixels);
}

// About 8 percent of the font size but at least one pixel: 40 px gives 3.2 and so 3, while 5 px
// gives 0.4, which would round to no outline, and so 1.
int OutlinePixels(int px) {
    return std::max(1, static_cast<int>(std::lround(px * 0.08f)));
}

// One text run as an image, ready to draw. It has no destructor: the cache's eviction callback in
// Impl frees the texture or surface, so copies of this struct are plain aliases and must not free
// anything.
struct CachedText {
    SDL_Texture* texture = nullptr;  // null for text that renders to nothing (spaces only)
    SDL_Surface* pixels = nullptr;   // instead of `texture` on the software path (ARGB8888)
    int w = 0, h = 0;
    bool tinted = false;  // rendered white: the run's colour is applied when drawing
};

// One draw command of the software path, resolved on the main thread so strips can draw it anywhere.
struct SoftwareStep {
    // Half-open pixel rectangle relative to the play frame: x1 and y1 are the first column and row
    // outside it.
    detail::RasterClip clip;
    bool text = false;
    // Triangles: the command's indices and its texture (none: plain colour, or the placeholder colour).
    const uint32_t* indices = nullptr;
    uint32_t indexCount = 0;
    bool textured = false;
    // ARGB colour used in place of texture and vertex colours for a missing texture; 0 means no
    // override.
    uint32_t colourOverride = 0;
    // Text: its image, top-left corner and tint; triangles: the texture.
    detail::RasterImage image;
    int x = 0, y = 0;
    SDL_Color tint{255, 255, 255, 255};
};

}  // namespace

// Everything the renderer holds between frames. It borrows the SDL_Renderer, which has to outlive
// it because the destructor still destroys textures.
struct SdlRenderer::Impl {
    SDL_Renderer* sdl;
    // Set only when this object started the library, so that the destructor does not shut down one
    // that was already running.
    bool ownsTtf = false, ownsImg = false;
    std::string fontPath;
    // The font found at construction, which SetFontFile goes back to when given an empty name.
    std::string defaultFontPath;
    bool fontIsBold = false, defaultFontIsBold = false;
    std::unordered_map<uint32_t, TTF_Font*> fonts;  // key: pixels | bold << 10 | outline << 11

    // A loaded image, held either as an SDL texture or as plain pixels. With neither, after a
    // failed reload, the handle stays valid and draws as the placeholder.
    struct Texture {
        SDL_Texture* tex = nullptr;
        SDL_Surface* pixels = nullptr;  // instead of `tex` on the software path (ARGB8888)
        std::string path;
        int w = 0, h = 0;
        bool Usable() const { return tex || pixels; }
    };
    // Entries are only appended or reloaded in place, so a handle keeps its meaning for the life
    // of the renderer. Handle 0 is kept free for "no texture".
    std::vector<Texture> textures;  // handle - 1
    std::unordered_map<std::string, TextureHandle> byPath;

    detail::LruCache<CachedText> texts;
    // Scratch for the cache key, a member so that its storage is reused from run to run.
    std::string keyBuf;

    // Copy of the newest list given to Present, which Screenshot draws again.
    DrawList last;
    std::vector<SDL_Vertex> verts;
    std::vector<int> batchIdx;
    std::vector<SDL_Vertex> placeholderVerts;
    // Bad indices tend to come back every frame, so they are logged once for the life of the
    // renderer.
    bool warnedBadIndex = false;

    // SDL's software renderer blends each textured triangle through a scratch surface, several times
    // too slow for a full scene; on that path the frame is rasterised here into one streaming texture.
    bool software = false;
    SDL_Texture* canvas = nullptr;
    int canvasW = 0, canvasH = 0;
    std::vector<SoftwareStep> steps;  // this frame's commands, resolved
    std::unique_ptr<detail::ParallelBands> bands;
    bool retireText = false;  // while a frame is drawn, text images outlive the cache
    std::vector<SDL_Surface*> retiredText;

    // The callback runs whenever the cache drops an entry. During a software frame the steps may
    // still point at the dropped pixels, so these go to retiredText instead of being freed at
    // once.
    Impl(SDL_Renderer* r, const SdlRendererOptions& o)
        : sdl(r), texts(o.textCacheEntries, o.textCacheBytes, [this](CachedText& t) {
              if (t.texture) SDL_DestroyTexture(t.texture);
              if (t.pixels && retireText)
                  retiredText.push_back(t.pixels);
              else if (t.pixels)
                  SDL_FreeSurface(t.pixels);
          }) {
        SDL_RendererInfo info;
        // `software` and `bands` are set together; DrawFrameSoftware uses `bands` without checking
        // it.
        software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // A few strips are plenty for one window; more only add per-strip set-up.
        if (software) bands = std::make_unique<detail::ParallelBands>(std::clamp(SDL_GetCPUCount(), 1, 4));
    }

    ~Impl() {
        // Cleared here rather than left to the member's own destruction, because the callback uses
        // retireText and retiredText, which are declared after the cache and so are destroyed
        // before it.
        texts.Clear();
        if (canvas) SDL_DestroyTexture(canvas);
        for (auto& t : textures) {
            if (t.tex) SDL_DestroyTexture(t.tex);
            if (t.pixels) SDL_FreeSurface(t.pixels);
        }
        // Fonts have to be closed before TTF_Quit takes down the library they belong to.
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        if (ownsTtf) TTF_Quit();
        if (ownsImg) IMG_Quit();
    }

    // A font at `px` pixels; null when there is no font file or it cannot be opened.
    TTF_Font* Font(int px, bool bold, int outline) {
        if (fontPath.empty()) return nullptr;
        // Example: 32 px, bold, with an outline of 3 gives 32 + 1024 + 6144 = 7200.
        uint32_t key = uint32_t(px) | uint32_t(bold) << 10 | uint32_t(outline) << 11;
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        // This closes every font handed out so far, so a TTF_Font pointer must not be kept across
        // a call to Font; Text fetches its font again for this reason.
        if (fonts.size() >= kMaxOpenFonts) {
            // Many sizes in use (a size tween): start over rather than hold every size open.
            texts.Clear();
            for (auto& [k, f] : fonts) TTF_CloseFont(f);
            fonts.clear();
        }
        TTF_Font* f = TTF_OpenFont(fontPath.c_str(), px);
        if (!f) {
            log::Error("Font {} cannot be opened at {} px: {}", fontPath, px, TTF_GetError());
            // With the path empty, later calls return at the top until SetFontFile sets a usable
            // font.
            fontPath.clear();  // one error, then no more text
            return nullptr;
        }
        // Bold is synthesised only for a file that is not bold itself; otherwise the strokes would
        // be thickened twice.
        if (bold && !fontIsBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts.emplace(key, f);
        return f;
    }

    // Shapes `text` as one run of one direction (HarfBuzz inside SDL_ttf joins Arabic letters and
    // lays a right-to-left run out from the right).
    static void SetRun(TTF_Font* f, const detail::BidiRun& r) {
        TTF_SetFontDirection(f, r.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, r.script);
    }
    // Direction and script stay set on the font, and fonts are shared through the cache, so
    // without this the next plain left-to-right line would be shaped with the settings of the last
    // run.
    static void ResetRun(TTF_Font* f) {
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, "Latn");
    }

    // Width in pixels of one line as it will be rendered. A line with right-to-left text is
    // measured run by run, as RenderLine draws it, so that both agree; a run that cannot be
    // measured counts as zero.
    static float LineWidth(TTF_Font* f, std::string_view s) {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        if (!detail::HasRtl(s)) {
            // The view need not end in a null character, which SDL_ttf expects, hence the copy.
            std::string line(s);
            if (TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
            return static_cast<float>(w);
        }
        int total = 0;
        for (const detail::BidiRun& r : detail::VisualRuns(s)) {
            SetRun(f, r);
            if (TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
        }
        ResetRun(f);
        return static_cast<float>(total);
    }

    // One line drawn in `color`: its runs of one direction side by side in their visual order.
    static SDL_Surface* RenderLine(TTF_Font* f, const std::string& line, SDL_Color color) {
        // The caller owns the returned surface, which may be null when nothing could be rendered.
        if (!detail::HasRtl(line)) return TTF_RenderUTF8_Blended(f, line.c_str(), color);
        std::vector<SDL_Surface*> parts;
        int w = 0, h = 0;
        for (const detail::BidiRun& r : detail::VisualRuns(line)) {
            SetRun(f, r);
            SDL_Surface* p = TTF_RenderUTF8_Blended(f, r.text.c_str(), color);
            // A run that gives no surface is left out and the others close up.
            if (!p) continue;
            parts.push_back(p);
            w += p->w;
            h = std::max(h, p->h);
        }
        ResetRun(f);
        SDL_Surface* out =
            w > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
        int x = 0;
        for (SDL_Surface* p : parts) {
            if (out) {
                SDL_Rect d{x, 0, p->w, p->h};
                // The target starts fully transparent, and blending onto it would darken soft
                // edges: white at alpha 128 would end up as grey 128 at alpha 128. Copying keeps
                // colour and alpha as rendered.
                SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(p, nullptr, out, &d);
            }
            // Advances by the surface's own width, since the blit writes the clipped size back
            // into `d`. Parts are freed even when `out` could not be made.
            x += p->w;
            SDL_FreeSurface(p);
        }
        return out;
    }

    // Finds or renders the image for a run. The result belongs to the cache and may be dropped by
    // the next call, so use it before then or, as the software path does, keep its pixels through
    // retireText. Null means no usable font or a failed surface or texture; failures are not
    // cached, so the next frame tries again.
    const CachedText* Text(const TextRun& run) {
        int px = FontPixels(run.fontSize);
        // The outline's alpha only switches it on: the outline is rendered opaque and then fades
        // with the text's own alpha when drawn.
        bool outlined = run.outline.a > 0;
        int outline = outlined ? OutlinePixels(px) : 0;
        // A little slack so that a box sized to MeasureText never wraps its own text.
        int wrap = run.width > 0 ? static_cast<int>(std::ceil(run.width)) + 1 : 0;
        float hf = detail::HorizontalFactor(run.align);

        keyBuf.clear();
        keyBuf.append(run.text);
        // Separates the text from the numbers. Without it "a1" followed by size 2 and "a" followed
        // by size 12 would begin with the same key.
        keyBuf.push_back('\0');
        SDL_Color fg = ToSdl(run.color), oc = ToSdl(run.outline);
        char extra[64];
        // The key holds whatever changes the pixels. Plain text is rendered white and tinted
        // later, so its colour is entered as 255 and runs of different colours share an image; the
        // text's alpha is left out for both kinds. The font file is not in the key either, which
        // is why SetFontFile empties the cache. A field added here must still fit in `extra`,
        // because n is the full length even if the buffer cut the text short.
        int n = SDL_snprintf(extra, sizeof extra, "%d|%d|%d|%d|%.1f|%u,%u,%u|%u,%u,%u", px, run.bold ? 1 : 0,
                             outline, wrap, hf, outlined ? fg.r : 255, outlined ? fg.g : 255,
                             outlined ? fg.b : 255, oc.r, oc.g, oc.b);
        keyBuf.append(extra, static_cast<size_t>(std::max(0, n)));
        if (auto* hit = texts.Find(keyBuf)) return hit;

        TTF_Font* font = Font(px, run.bold, 0);
        if (!font) return nullptr;
        TTF_Font* ofont = outlined ? Font(px, run.bold, outline) : nullptr;
        if (outlined && !ofont) return nullptr;
        // Opening the outline font may have started the font cache over, closing `font`.
        if (outlined) font = Font(px, run.bold, 0);
        if (!font) return nullptr;

        // Lines are broken by the plain font's widths; the outline adds its margin around the
        // finished block and does not affect wrapping.
        auto lines = detail::BreakLines(run.text, static_cast<float>(wrap),
                                        [font](std::string_view s) { return LineWidth(font, s); });
        int lineH = TTF_FontHeight(font), skip = TTF_FontLineSkip(font);
        int contentW = 0;
        std::vector<int> widths;
        widths.reserve(lines.size());
        for (auto& l : lines) {
            widths.push_back(static_cast<int>(LineWidth(font, l)));
            contentW = std::max(contentW, widths.back());
        }
        CachedText out;
        out.tinted = !outlined;
        if (contentW > 0) {
            int w = contentW + 2 * outline;
            // Example: line height 20, line skip 24, three lines and an outline of 2 give 20 + 48
            // + 4 = 72 pixels.
            int h = lineH + skip * (static_cast<int>(lines.size()) - 1) + 2 * outline;
            SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!canvas) {
                log::Error("Text surface of {}x{} cannot be made: {}", w, h, SDL_GetError());
                return nullptr;
            }
            SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
            SDL_Color inner = outlined ? SDL_Color{fg.r, fg.g, fg.b, 255} : SDL_Color{255, 255, 255, 255};
            for (size_t i = 0; i < lines.size(); ++i) {
                if (widths[i] <= 0) continue;
                // Aligns each line within the widest one: a 60 px line in a block of 100 with a
                // factor of 0.5 starts at 20.
                int x = static_cast<int>(std::lround((contentW - widths[i]) * hf));
                int y = static_cast<int>(i) * skip;
                // The outline goes first, so that the letters cover its inside.
                if (ofont) {
                    if (SDL_Surface* o = RenderLine(ofont, lines[i], {oc.r, oc.g, oc.b, 255})) {
                        SDL_Rect d{x, y, o->w, o->h};
                        SDL_SetSurfaceBlendMode(o, SDL_BLENDMODE_BLEND);
                        SDL_BlitSurface(o, nullptr, canvas, &d);
                        SDL_FreeSurface(o);
                    }
                }
                if (SDL_Surface* s = RenderLine(font, lines[i], inner)) {
                    // SDL_ttf's outlined glyphs are larger by the outline on each side, so the
                    // plain letters move in by that much to sit in the middle.
                    SDL_Rect d{x + outline, y + outline, s->w, s->h};
                    // Over the outline: blend. Alone: copy, so edges keep their colour.
                    SDL_SetSurfaceBlendMode(s, ofont ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(s, nullptr, canvas, &d);
                    SDL_FreeSurface(s);
                }
            }
            if (software) {
                // The rasteriser reads pixels as 32-bit ARGB words, so the RGBA canvas is
                // converted once here.
                out.pixels = SDL_ConvertSurfaceFormat(canvas, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(canvas);
                if (!out.pixels) {
                    log::Error("Text image cannot be made: {}", SDL_GetError());
                    return nullptr;
                }
                out.w = w;
                out.h = h;
                size_t cost = static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 64;
                return &texts.Insert(keyBuf, out, cost);
            }
            out.texture = SDL_CreateTextureFromSurface(sdl, canvas);
            SDL_FreeSurface(canvas);
            if (!out.texture) {
                log::Error("Text texture cannot be made: {}", SDL_GetError());
                return nullptr;
            }
            SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
            out.w = w;
            out.h = h;
        }
        // Cost is the image's bytes plus 64 for the entry: 100x20 costs 8064. A run that renders
        // to nothing is stored too, at 64, so it is not laid out again every frame.
        size_t cost = static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4 + 64;
        return &texts.Insert(keyBuf, out, cost);
    }
};

// In order of preference: the constructor takes the first one that exists. The file name also
// tells whether the font is bold.
std::vector<std::string> SdlRendererOptions::DefaultFontCandidates() {
    return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
            "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options)
    : impl_(std::make_unique<Impl>(renderer, options)), options_(std::move(options)) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0)
            log::Error("SDL_ttf cannot start: {}", TTF_GetError());
        else
            impl_->ownsTtf = true;
    }
    if ((IMG_Init(0) & IMG_INIT_PNG) == 0) {
        // PNG support is built into SDL_image; IMG_Init only matters for the optional formats.
        impl_->ownsImg = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    }
    for (const auto& c : options_.fontCandidates) {
        std::error_code ec;
        // With the error code, a folder that cannot be read counts as a missing file instead of
        // throwing.
        if (std::filesystem::is_regular_file(c, ec)) {
            impl_->fontPath = c;
            impl_->fontIsBold =
                std::filesystem::path(c).filename().string().find("Bold") != std::string::npos;
            break;
        }
    }
    impl_->defaultFontPath = impl_->fontPath;
    impl_->defaultFontIsBold = impl_->fontIsBold;
    if (impl_->fontPath.empty() || !TTF_WasInit()) {
        std::string tried;
        for (const auto& c : options_.fontCandidates) tried += (tried.empty() ? "" : ", ") + c;
        log::Error("No UI font found (tried: {}); text will not be drawn. Install fonts-comfortaa.", tried);
        // Also clears a path that was found when SDL_ttf did not start, so that Font returns null
        // before calling into it.
        impl_->fontPath.clear();
    }
}

SdlRenderer::~SdlRenderer() = default;

namespace {
// A bare font file name ("DejaVuSans-Bold.ttf") looked up in the system's font folders.
std::string ResolveFont(const std::string& name) {
    // Names with a slash are taken as paths and an empty name stands for the default font; neither
    // is searched for.
    if (name.empty() || name.find('/') != std::string::npos) return name;
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype", "/usr/share/fonts"}) {
        if (std::filesystem::is_regular_file(std::filesystem::path(root) / name, ec))
            return (std::filesystem::path(root) / name).string();
        // Looks one folder level down, as in truetype/dejavu, and no deeper. A root that does not
        // exist yields an empty iteration.
        for (const auto& dir : std::filesystem::directory_iterator(root, ec))
            if (std::filesystem::is_regular_file(dir.path() / name, ec)) return (dir.path() / name).string();
    }
    // Not found: the bare name goes back to SetFontFile, where opening it fails and the error
    // names what was asked for.
    return name;
}
}  // namespace

// Switches all text to another font file, or to the default one for an empty name. Text sizes
// measured earlier no longer hold afterwards.
bool SdlRenderer::SetFontFile(const std::string& requested) {
    auto& I = *impl_;
    const std::string path = ResolveFont(requested);
    if (path == I.fontPath || (path.empty() && I.fontPath == I.defaultFontPath)) return true;
    std::string next = path.empty() ? I.defaultFontPath : path;
    bool bold = path.empty()
                    ? I.defaultFontIsBold
                    : std::filesystem::path(path).filename().string().find("Bold") != std::string::npos;
    if (!path.empty()) {
        // Opens the new file once before anything is dropped, so that a bad name returns false and
        // leaves the current font and its cached text working.
        TTF_Font* probe = TTF_WasInit() ? TTF_OpenFont(path.c_str(), 16) : nullptr;
        if (!probe) {
            log::Error("Font {} cannot be used: {}", path, TTF_GetError());
            return false;
        }
        TTF_CloseFont(probe);
    }
    // The cache key does not name the font file, so images kept from the old font would be found
    // and drawn as if they were in the new one.
    I.texts.Clear();
    for (auto& [k, f] : I.fonts) TTF_CloseFont(f);
    I.fonts.clear();
    I.fontPath = next;
    I.fontIsBold = bold;
    return true;
}

const std::string& SdlRenderer::FontPath() const {
    return impl_->fontPath;
}
size_t SdlRenderer::CachedTextRuns() const {
    return impl_->texts.Size();
}

// Loads each path once, keyed by the exact string, so two spellings of one file make two textures.
// On failure it returns 0, leaves width and height untouched and remembers nothing, so a later
// call tries the file again.
TextureHandle SdlRenderer::LoadTexture(const std::string& path, int& width, int& height) {
    auto& I = *impl_;
    if (auto it = I.byPath.find(path); it != I.byPath.end()) {
        const auto& t = I.textures[it->second - 1];
        width = t.w;
        height = t.h;
        return it->second;
    }
    Impl::Texture t;
    t.path = path;
    if (I.software) {
        // Kept as plain pixels: the software path samples them itself.
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            t.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
        if (!t.pixels) {
            log::Error("Texture {} cannot be loaded: {}", path, IMG_GetError());
            return 0;
        }
        t.w = t.pixels->w;
        t.h = t.pixels->h;
    } else {
        t.tex = IMG_LoadTexture(I.sdl, path.c_str());
        if (!t.tex) {
            log::Error("Texture {} cannot be loaded: {}", path, IMG_GetError());
            return 0;
        }
        SDL_QueryTexture(t.tex, nullptr, nullptr, &t.w, &t.h);
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
    int w = t.w, h = t.h;
    I.textures.push_back(std::move(t));
    auto handle = static_cast<TextureHandle>(I.textures.size());
    I.byPath.emplace(path, handle);
    width = w;
    height = h;
    return handle;
}

// Rebuilds what lives in SDL textures after their contents are lost. Handles stay the same; text
// images and the canvas are made again when next drawn.
void SdlRenderer::ReloadTextures() {
    auto& I = *impl_;
    I.texts.Clear();
    if (I.canvas) SDL_DestroyTexture(I.canvas);
    I.canvas = nullptr;
    for (auto& t : I.textures) {
        if (t.pixels) continue;  // our own memory: nothing was lost
        if (t.tex) SDL_DestroyTexture(t.tex);
        t.tex = IMG_LoadTexture(I.sdl, t.path.c_str());
        // The entry stays with a null texture: its handle draws as the placeholder, and the next
        // reload tries the file again.
        if (!t.tex) {
            log::Error("Texture {} cannot be loaded again: {}", t.path, IMG_GetError());
            continue;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
}

// Computed from the current output size on every call, so a resized window takes effect with the
// next frame.
PlayFrame SdlRenderer::Frame() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->sdl, &w, &h) != 0) return {};
    return PlayFrame::For(w, h, options_.frameAspect);
}

Vec2 SdlRenderer::ScreenSize() const {
    return Frame().Size();
}

// Size of the text without wrapping and without the outline margin. It uses the same rounded pixel
// size, line widths and line skip as Impl::Text; if the two drift apart, text no longer fits boxes
// sized with this.
Vec2 SdlRenderer::MeasureText(const std::string& text, float fontSize, bool bold) {
    if (text.empty()) return {0, 0};
    TTF_Font* f = impl_->Font(FontPixels(fontSize), bold, 0);
    if (!f) {
        // No font: the same estimate the headless renderer makes.
        auto lines = detail::BreakLines(text, 0, [](std::string_view) { return 0.0f; });
        size_t longest = 0;
        for (auto& l : lines) {
            size_t cps = 0;
            // Counts characters, not bytes, by skipping UTF-8 continuation bytes: an accented
            // letter stored as C3 A9 counts once.
            for (unsigned char c : l) cps += (c & 0xC0) != 0x80;
            longest = std::max(longest, cps);
        }
        // Example: five letters at size 20 give 0.55 * 20 * 5 = 55 wide and 1.2 * 20 = 24 high.
        return {0.55f * fontSize * static_cast<float>(longest),
                1.2f * fontSize * static_cast<float>(lines.size())};
    }
    auto lines = detail::BreakLines(text, 0, [](std::string_view) { return 0.0f; });
    float w = 0;
    for (auto& l : lines) w = std::max(w, Impl::LineWidth(f, l));
    int n = static_cast<int>(lines.size());
    return {w, static_cast<float>(TTF_FontHeight(f) + TTF_FontLineSkip(f) * (n - 1))};
}

namespace {

// Consecutive triangle commands that share texture and clip and can go to SDL in one call. Their
// indices gather in Impl::batchIdx until something has to change.
struct Batch {
    SDL_Texture* tex = nullptr;
    bool placeholder = false;
    bool open = false;
};

// The software path: the whole list rasterised into one streaming texture, copied once.
void DrawFrameSoftware(SdlRenderer::Impl& I, const DrawList& list, Color clear) {
    SDL_Renderer* r = I.sdl;
    SDL_RenderSetClipRect(r, nullptr);
    // Coordinates are relative to the viewport (the play frame) and clipped by it, as on the GPU
    // path; the canvas covers the viewport, and the bars around it are already drawn.
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    SDL_Rect view;
    SDL_RenderGetViewport(r, &view);
    int w = view.w > 0 ? view.w : outW, h = view.h > 0 ? view.h : outH;
    SDL_Color cc = ToSdl(clear);
    // The canvas is kept between frames and made again only when the frame's size changes.
    if (!I.canvas || I.canvasW != w || I.canvasH != h) {
        if (I.canvas) SDL_DestroyTexture(I.canvas);
        I.canvas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!I.canvas) {
            log::Error("Frame texture of {}x{} cannot be made: {}", w, h, SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(I.canvas, SDL_BLENDMODE_NONE);
        I.canvasW = w;
        I.canvasH = h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(I.canvas, nullptr, &pixels, &pitch) != 0) {
        log::Error("Frame texture cannot be written: {}", SDL_GetError());
        return;
    }
    // SDL gives the pitch in bytes, while RasterImage counts it in 4-byte pixels.
    detail::RasterImage canvas{static_cast<uint32_t*>(pixels), w, h, pitch / 4};
    const detail::RasterClip whole{0, 0, w, h};
    auto image = [](SDL_Surface* s) {
        return detail::RasterImage{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
    };

    // First, on this thread, everything that touches SDL or the text cache; text images the cache lets
    // go meanwhile are kept until the frame is drawn.
    I.steps.clear();
    // From here to where it is reset there must be no return: steps hold bare pointers into cached
    // images, and a later run in the same frame can push an earlier one out of the cache.
    I.retireText = true;
    const size_t nVerts = list.vertices.size();
    for (const DrawCommand& c : list.commands) {
        SoftwareStep step;
        step.clip = whole;
        if (c.clip) {
            // Rounds outwards so that partly covered pixels are kept: x 10.4 with width 5.2 covers
            // 10 up to 16.
            step.clip = {static_cast<int>(std::floor(c.clipX)), static_cast<int>(std::floor(c.clipY)),
                         static_cast<int>(std::ceil(c.clipX + c.clipW)),
                         static_cast<int>(std::ceil(c.clipY + c.clipH))};
            if (step.clip.x1 <= step.clip.x0 || step.clip.y1 <= step.clip.y0) continue;
        }
        if (c.kind == DrawCommand::Kind::Triangles) {
            if (c.firstIndex + static_cast<size_t>(c.indexCount) > list.indices.size()) continue;
            step.indices = list.indices.data() + c.firstIndex;
            step.indexCount = c.indexCount;
            // Checked once here, before the strips start, so the whole command is dropped rather
            // than part of its triangles.
            if (std::any_of(step.indices, step.indices + c.indexCount,
                            [&](uint32_t k) { return k >= nVerts; })) {
                if (!I.warnedBadIndex) log::Error("Draw command with a vertex index out of range skipped");
                I.warnedBadIndex = true;
                continue;
            }
            if (c.texture != 0) {
                if (c.texture == kPlaceholderTexture || c.texture > I.textures.size() ||
                    !I.textures[c.texture - 1].pixels) {
                    step.colourOverride = 0xFFFF00FFu;
                } else {
                    step.image = image(I.textures[c.texture - 1].pixels);
                    step.textured = true;
                }
            }
        } else {
            if (c.textIndex < 0 || static_cast<size_t>(c.textIndex) >= list.texts.size()) continue;
            const TextRun& run = list.texts[static_cast<size_t>(c.textIndex)];
            // The text's alpha scales the outline as well, so at zero nothing of the run would
            // show.
            if (run.text.empty() || run.color.a <= 0) continue;
            const CachedText* t = I.Text(run);
            if (!t || !t->pixels) continue;
            Vec2 at = detail::PlaceInBox(run.align, run.x, run.y, run.width, run.height,
                                         {static_cast<float>(t->w), static_cast<float>(t->h)});
            SDL_Color fg = ToSdl(run.color);
            step.text = true;
            step.image = image(t->pixels);
            step.x = static_cast<int>(at.x);
            step.y = static_cast<int>(at.y);
            // Outlined text already carries its colours, so only the alpha is applied.
            step.tint = t->tinted ? fg : SDL_Color{255, 255, 255, fg.a};
        }
        I.steps.push_back(step);
    }

    // Then the pixels, in horizontal strips side by side; each strip runs every step clipped to it.
    uint32_t background = 0xFF000000u | uint32_t(cc.r) << 16 | uint32_t(cc.g) << 8 | cc.b;
    int bands = I.bands->Count();
    auto strip = [&](int band) {
        // Neighbouring strips share their boundary, so they cover every row exactly once: 10 rows
        // in 4 strips split at 0, 2, 5, 7 and 10. The locked texture's old contents cannot be
        // relied on, so every row has to be cleared.
        int y0 = h * band / bands, y1 = h * (band + 1) / bands;
        detail::RasterImage rows{canvas.pixels + size_t(y0) * size_t(canvas.pitch), w, y1 - y0, canvas.pitch};
        detail::RasterClear(rows, background);
        // Each strip writes only its own rows and goes through the steps in list order, so no
        // locking is needed and overlaps come out as if drawn by one thread.
        for (const SoftwareStep& st : I.steps) {
            detail::RasterClip clip{st.clip.x0, std::max(st.clip.y0, y0), st.clip.x1,
                                    std::min(st.clip.y1, y1)};
            if (clip.y0 >= clip.y1) continue;
            if (st.text)
                detail::RasterBlit(canvas, clip, st.image, st.x, st.y, st.tint.r, st.tint.g, st.tint.b,
                                   st.tint.a);
            else
                detail::RasterTriangles(canvas, clip, st.textured ? &st.image : nullptr, list.vertices.data(),
                                        st.indices, st.indexCount, st.colourOverride);
        }
    };
    I.bands->Run(strip);
    // Relies on Run returning only when all strips are done; from then on nothing reads the steps'
    // images and the retired ones can be freed.
    I.retireText = false;
    for (SDL_Surface* retired : I.retiredText) SDL_FreeSurface(retired);
    I.retiredText.clear();
    SDL_UnlockTexture(I.canvas);
    SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(r, I.canvas, nullptr, &dst);
}

// Draws the whole picture into the back buffer without presenting it, so Present and Screenshot
// can share it.
void DrawFrame(SdlRenderer::Impl& I, const DrawList& list, PlayFrame frame, Color clear, Color bars) {
    SDL_Renderer* r = I.sdl;
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_Color bc = ToSdl(bars), cc = ToSdl(clear);
    SDL_SetRenderDrawColor(r, bc.r, bc.g, bc.b, 255);
    SDL_RenderClear(r);  // the whole output, bars included
    // Everything below is relative to the frame and clipped to it (clip rectangles too).
    SDL_Rect vp{frame.x, frame.y, frame.w, frame.h};
    SDL_RenderSetViewport(r, &vp);
    if (I.software) {
        DrawFrameSoftware(I, list, clear);
        SDL_RenderSetViewport(r, nullptr);
        return;
    }
    SDL_Rect all{0, 0, frame.w, frame.h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, cc.r, cc.g, cc.b, 255);
    // The frame's background is a filled rectangle because SDL_RenderClear ignores the viewport
    // and would paint over the bars. Blending is off so that it replaces what is there.
    SDL_RenderFillRect(r, &all);
    // Untextured geometry uses the draw blend mode, which starts as "none" on GPU renderers.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    // All vertices are converted once and batches index into the full array, so merging commands
    // needs no renumbering.
    I.verts.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const Vertex& v = list.vertices[i];
        I.verts[i] = SDL_Vertex{{v.pos.x, v.pos.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }

    Batch batch;
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};

    // Draws the pending triangles. It has to run before any change of texture or clip and before
    // text, or they would be drawn with the wrong state or in the wrong order.
    auto flush = [&] {
        if (!batch.open || I.batchIdx.empty()) {
            I.batchIdx.clear();
            batch.open = false;
            return;
        }
        if (batch.placeholder) {
            I.placeholderVerts.clear();
            for (int idx : I.batchIdx) {
                SDL_Vertex v = I.verts[static_cast<size_t>(idx)];
                // The magenta goes into a separate copy of the vertices, since other commands may
                // use the same ones with their own colours. Alpha is kept, so a fading sprite's
                // placeholder fades too.
                v.color = SDL_Color{255, 0, 255, v.color.a};
                I.placeholderVerts.push_back(v);
            }
            SDL_RenderGeometry(r, nullptr, I.placeholderVerts.data(),
                               static_cast<int>(I.placeholderVerts.size()), nullptr, 0);
        } else {
            SDL_RenderGeometry(r, batch.tex, I.verts.data(), static_cast<int>(I.verts.size()),
                               I.batchIdx.data(), static_cast<int>(I.batchIdx.size()));
        }
        I.batchIdx.clear();
        batch.open = false;
    };

    auto setClip = [&](const DrawCommand& c) -> bool {  // false when the command is clipped away
        if (!c.clip) {
            if (clipOn) {
                flush();
                SDL_RenderSetClipRect(r, nullptr);
                clipOn = false;
            }
            return true;
        }
        int x0 = static_cast<int>(std::floor(c.clipX)), y0 = static_cast<int>(std::floor(c.clipY));
        int x1 = static_cast<int>(std::ceil(c.clipX + c.clipW)),
            y1 = static_cast<int>(std::ceil(c.clipY + c.clipH));
        // Returns before touching any state, so a command with an empty clip does not break up the
        // current batch.
        if (x1 <= x0 || y1 <= y0) return false;
        SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        // Pending triangles belong to the old clip and are drawn before it changes; an equal
        // rectangle lets the batch go on.
        if (!clipOn || !SDL_RectEquals(&rect, &clipRect)) {
            flush();
            SDL_RenderSetClipRect(r, &rect);
            clipOn = true;
            clipRect = rect;
        }
        return true;
    };

    const size_t nVerts = list.vertices.size();
    for (const DrawCommand& c : list.commands) {
        if (!setClip(c)) continue;
        if (c.kind == DrawCommand::Kind::Triangles) {
            if (c.firstIndex + static_cast<size_t>(c.indexCount) > list.indices.size()) continue;
            SDL_Texture* tex = nullptr;
            bool placeholder = false;
            if (c.texture != 0) {
                if (c.texture == kPlaceholderTexture || c.texture > I.textures.size() ||
                    !I.textures[c.texture - 1].Usable())
                    placeholder = true;
                else
                    tex = I.textures[c.texture - 1].tex;
            }
            if (batch.open && (batch.tex != tex || batch.placeholder != placeholder)) flush();
            batch.open = true;
            batch.tex = tex;
            batch.placeholder = placeholder;
            // Remembers where this command starts so that a bad index can undo it: with 12 indices
            // pending and the command's fourth one bad, the list goes from 15 back to 12 and the
            // earlier commands still draw.
            size_t before = I.batchIdx.size();
            bool bad = false;
            for (uint32_t k = 0; k < c.indexCount; ++k) {
                uint32_t idx = list.indices[c.firstIndex + k];
                if (idx >= nVerts) {
                    bad = true;
                    break;
                }
                I.batchIdx.push_back(static_cast<int>(idx));
            }
            if (bad) {
                I.batchIdx.resize(before);
                if (!I.warnedBadIndex) log::Error("Draw command with a vertex index out of range skipped");
                I.warnedBadIndex = true;
            }
        } else {
            // Text lies over the triangles listed before it, so these have to reach SDL first.
            flush();
            if (c.textIndex < 0 || static_cast<size_t>(c.textIndex) >= list.texts.size()) continue;
            const TextRun& run = list.texts[static_cast<size_t>(c.textIndex)];
            if (run.text.empty() || run.color.a <= 0) continue;
            const CachedText* t = I.Text(run);
            if (!t || !t->texture) continue;
            Vec2 at = detail::PlaceInBox(run.align, run.x, run.y, run.width, run.height,
                                         {static_cast<float>(t->w), static_cast<float>(t->h)});
            SDL_Color fg = ToSdl(run.color);
            // One cached texture can serve several runs of different colour and alpha, so both are
            // set before every copy; otherwise the previous run's values would remain.
            if (t->tinted)
                SDL_SetTextureColorMod(t->texture, fg.r, fg.g, fg.b);
            else
                SDL_SetTextureColorMod(t->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t->texture, fg.a);
            // Whole pixel position and the image's own size, so the glyphs are copied without
            // resampling.
            SDL_Rect dst{static_cast<int>(at.x), static_cast<int>(at.y), t->w, t->h};
            SDL_RenderCopy(r, t->texture, nullptr, &dst);
        }
    }
    // The last batch has no later command to push it out.
    flush();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
}

}  // namespace

void SdlRenderer::Present(const DrawList& list) {
    // Stored even while suspended, so Screenshot has the newest frame. The address check avoids
    // copying the list onto itself.
    if (&list != &impl_->last) impl_->last = list;
    if (suspended_) return;
    DrawFrame(*impl_, list, Frame(), options_.clearColor, options_.barColor);
    SDL_RenderPresent(impl_->sdl);
}

bool SdlRenderer::Screenshot(const std::string& path) {
    auto& I = *impl_;
    // Draws the frame again because the back buffer's contents are undefined after a present. This
    // also works while suspended, and before the first Present it gives an empty frame.
    DrawFrame(I, I.last, Frame(), options_.clearColor, options_.barColor);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(I.sdl, &w, &h) != 0 || w <= 0 || h <= 0) {
        log::Error("Screenshot {}: no drawable area: {}", path, SDL_GetError());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::Error("Screenshot {}: {}", path, SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(I.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) log::Error("Screenshot {}: the frame cannot be read: {}", path, SDL_GetError());
    if (ok) {
        // Read-back alpha is whatever the back buffer holds; a screenshot is opaque.
        for (int y = 0; y < h; ++y) {
            // RGBA32 names the order of bytes in memory, so alpha is the fourth byte of each pixel
            // on any platform.
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // The error code is not looked at: if the folder could not be made, saving the PNG fails
        // and reports it.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        ok = IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) log::Error("Screenshot {} cannot be written: {}", path, IMG_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace zavrik
