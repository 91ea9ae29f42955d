#pragma once
// Helpers for the tests that open a real SDL window (under Xvfb in CI).

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/LeakChecks.h"
#include "platform/sdl/SdlPlatform.h"

namespace zavrik::test {

// Skips the calling test when there is no display to open a window on.
#define ZAVRIK_REQUIRE_DISPLAY()                                                    \
    do {                                                                            \
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))             \
            GTEST_SKIP() << "no display (run under xvfb-run for the window tests)"; \
    } while (0)

inline platform::RunOptions SmallWindow() {
    platform::RunOptions o;
    o.width = 200;
    o.height = 340;
    o.vsync = false;
    o.fpsCap = 0;
    o.audio = false;
    return o;
}

struct PinningDelete {
    void operator()(SdlPlatform* p) const {
        platform::PinLoadedLibraries();
        delete p;
    }
};
using Window = std::unique_ptr<SdlPlatform, PinningDelete>;

// Opens a window; null (with the reason in `error`) when it cannot.
inline Window OpenWindow(const platform::RunOptions& o, std::string* error = nullptr) {
    // Test windows open side by side on one virtual display; none takes the focus from another.
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    return Window(SdlPlatform::Create(o, error).release());
}

// An RGBA32 copy of a PNG file (null when it cannot be read).
struct Image {
    SDL_Surface* s = nullptr;
    explicit Image(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Image() { SDL_FreeSurface(s); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    int w() const { return s ? s->w : 0; }
    int h() const { return s ? s->h : 0; }
    SDL_Color At(int x, int y) const {
        auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

inline bool Near(SDL_Color c, int r, int g, int b, int tol = 24) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

inline std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace zavrik::test
