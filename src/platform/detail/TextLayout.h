#pragma once
// Breaking a text run into lines and placing a block of text in its box; shared by the renderers.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"

namespace zavrik::detail {

// Splits at '\n'; when `maxWidth` > 0 also breaks lines wider than it at spaces (a single word wider
// than the box keeps a line of its own). `width` measures a piece of text in pixels.
std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const std::function<float(std::string_view)>& width);

// 0 for left, 0.5 for centre, 1 for right.
float HorizontalFactor(TextAlign align);
// 0 for upper, 0.5 for middle, 1 for lower.
float VerticalFactor(TextAlign align);

// Top-left corner of a `content`-sized block aligned in the box (x, y, w, h), on whole pixels.
Vec2 PlaceInBox(TextAlign align, float x, float y, float w, float h, Vec2 content);

}  // namespace zavrik::detail
