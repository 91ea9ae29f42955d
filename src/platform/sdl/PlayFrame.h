#pragma once
// Where a portrait game draws in a window: the whole of a portrait window, or a centred portrait
// frame with bars at the sides (pillarbox) in a window at least as wide as it is high.
//
//     PlayFrame f = PlayFrame::For(1280, 720, 9.0f / 16.0f);   // {438, 0, 405, 720}
//     if (f.Contains(x, y)) pointer = f.ToFrame(x, y);          // window pixels -> frame pixels

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace zavrik {

struct PlayFrame {
    int x = 0, y = 0, w = 0, h = 0;  // output pixels, top-left origin

    // The frame of a `width` x `height` output: the whole output when it is portrait (higher than
    // wide) or when `aspect` (frame width / height) is 0 or less; else `aspect` at full height,
    // centred, never wider than the output.
    static PlayFrame For(int width, int height, float aspect) {
        width = std::max(0, width);
        height = std::max(0, height);
        if (height > width || aspect <= 0 || width == 0 || height == 0) return {0, 0, width, height};
        int w = std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * aspect)), 1,
                           std::max(1, width));
        return {(width - w) / 2, 0, w, height};
    }

    Vec2 Size() const { return {static_cast<float>(w), static_cast<float>(h)}; }
    // A point in output pixels to frame pixels (outside the frame it falls below 0 or past the size).
    Vec2 ToFrame(Vec2 p) const { return {p.x - static_cast<float>(x), p.y - static_cast<float>(y)}; }
    // Whether an output point lies on the frame (not on a bar).
    bool Contains(Vec2 p) const {
        return p.x >= static_cast<float>(x) && p.x < static_cast<float>(x + w) &&
               p.y >= static_cast<float>(y) && p.y < static_cast<float>(y + h);
    }
    bool operator==(const PlayFrame&) const = default;
};

}  // namespace zavrik
