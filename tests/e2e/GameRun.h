#pragma once
// Runs the real game binary and reads back its screenshots.
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace zavrik::test {

struct GameRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr
};

// Runs build/src/app/zavrik with `args`; `env` goes in front of the command (e.g. "env -u DISPLAY").
// The leak checker's own crash while it stops the process's threads at exit (it happens now and then
// with the GL driver's worker threads under Xvfb) is not the game's: such a run is made once more.
inline GameRun RunGame(const std::string& args, const std::string& env = "") {
    std::string cmd =
        env + (env.empty() ? "" : " ") + std::string(ZAVRIK_BINARY_DIR) + "/src/app/zavrik " + args + " 2>&1";
    GameRun r;
    for (int attempt = 0; attempt < 2; ++attempt) {
        r = GameRun{};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r.exitCode == 0 || r.out.find("LeakSanitizer has encountered a fatal error") == std::string::npos)
            break;
    }
    return r;
}

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// An RGBA32 copy of a PNG (null when it cannot be read).
inline Surface Load(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return Surface(nullptr, SDL_FreeSurface);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return Surface(rgba, SDL_FreeSurface);
}

// 0xRRGGBB at (x, y).
inline uint32_t Pixel(SDL_Surface* s, int x, int y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    uint8_t* p = row + x * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

inline int Red(uint32_t c) {
    return int(c >> 16 & 0xFF);
}
inline int Green(uint32_t c) {
    return int(c >> 8 & 0xFF);
}
inline int Blue(uint32_t c) {
    return int(c & 0xFF);
}

inline bool IsMagenta(uint32_t c) {
    return c == 0xFF00FF;
}

}  // namespace zavrik::test
