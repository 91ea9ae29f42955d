// Cost of drawing one frame through the SDL renderer: 300 dino-like models of 12 textured parts each
// plus 40 text runs, on the GPU renderer and on SDL's software renderer. Needs a display (Xvfb).

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/SdlPlatform.h"

namespace zavrik {
namespace {

// Times how long the renderer takes to present a synthetic load, once on the GPU and once in
// software. A 4 by 4 atlas is written to a PNG and loaded as a texture once the renderer exists;
// each iteration then rebuilds the draw list with the clock stopped, so only Present is measured.
// The texture coordinates in BuildFrame rely on that 4 by 4 grid.
std::string WriteAtlas() {
    std::string path = (std::filesystem::temp_directory_path() / "zavrik-bench-atlas.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 16; ++i) {
        // Each 128 pixel cell keeps an unfilled 8 pixel border, so neighbouring colours stay 16
        // pixels apart and do not bleed into each other under filtering. Cell 5 is filled from
        // (136, 136).
        SDL_Rect r{(i % 4) * 128 + 8, (i / 4) * 128 + 8, 112, 112};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, Uint8(40 + i * 13), Uint8(200 - i * 9), Uint8(90 + i * 7), 255));
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// One frame's list: each part a rotated quad from one of 16 atlas cells, models sorted by depth.
void BuildFrame(DrawList& list, TextureHandle atlas, Vec2 screen, float t) {
    list.Clear();
    for (int m = 0; m < 300; ++m) {
        float cx = std::fmod(m * 37.0f, screen.x), cy = std::fmod(m * 53.0f + t * 20, screen.y);
        for (int p = 0; p < 12; ++p) {
            float a = t + m * 0.1f + p * 0.5f, c = std::cos(a), s = std::sin(a);
            // The integer division p / 4 lays the 12 parts out in three rows of four: p = 6 sits
            // at ox 4, oy 0.
            float hw = 10 + p, hh = 6 + p * 0.5f, ox = (p % 4 - 1.5f) * 8, oy = (p / 4 - 1) * 10;
            int cell = (m + p) % 16;
            float u0 = (cell % 4) / 4.0f, v0 = (cell / 4) / 4.0f;
            Vertex v[4];
            const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
            const float uvs[4][2] = {{u0, v0}, {u0 + 0.25f, v0}, {u0 + 0.25f, v0 + 0.25f}, {u0, v0 + 0.25f}};
            for (int k = 0; k < 4; ++k) {
                float x = corners[k][0], y = corners[k][1];
                // The corner is rotated about the part's own centre before the offset is added, so
                // parts spin in place rather than around the model.
                v[k] = {{cx + ox + x * c - y * s, cy + oy + x * s + y * c},
                        {uvs[k][0], uvs[k][1]},
                        Color::White()};
            }
            static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
            list.AddTriangles(0, cy, atlas, v, 4, idx, 6);
        }
    }
    for (int i = 0; i < 40; ++i)
        list.AddText(1, 0,
                     TextRun{"Level " + std::to_string(i), 22, Color::White(), 10.0f, i * 22.0f, 200, 22,
                             TextAlign::MiddleLeft});
    list.Sort();
}

void BM_DrawFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    platform::RunOptions o;
    // Waiting for the display's refresh would otherwise count as drawing time.
    o.vsync = false;
    o.fpsCap = 0;
    o.audio = false;
    o.softwareRenderer = state.range(0) != 0;
    auto sdl = SdlPlatform::Create(o);
    if (!sdl) {
        state.SkipWithError("no window");
        return;
    }
    int w = 0, h = 0;
    TextureHandle atlas = sdl->renderer().LoadTexture(WriteAtlas(), w, h);
    DrawList list;
    Vec2 screen = sdl->ScreenSize();
    float t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildFrame(list, atlas, screen, t += 1 / 60.0f);
        state.ResumeTiming();
        sdl->renderer().Present(list);
    }
    state.SetLabel(o.softwareRenderer ? "software" : "gpu");
}
// Wall time is used because work done or waited for outside this thread does not show in its CPU
// time.
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zavrik
