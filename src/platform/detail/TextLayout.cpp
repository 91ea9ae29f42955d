/*
 * Turns a text run into lines and finds where the finished block goes in its box. Line breaking
 * relies on the caller's width function, so it needs no knowledge of fonts. Placement splits an
 * alignment into a horizontal and a vertical share of the free space and applies each to its own
 * axis.
 */
#include "platform/detail/TextLayout.h"

#include <cmath>

namespace zavrik::detail {

// The result has at least one line: empty text gives one empty line, and a trailing '\n' adds an
// empty line at the end.
std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const std::function<float(std::string_view)>& width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0 || width(para) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Greedy: take words while the line fits.
            std::string line;
            // With 10 pixels per character and maxWidth 50, "aa bb cc" first grows to "aa bb" (50,
            // still fits); "aa bb cc" (80) does not, so the lines are "aa bb" and "cc".
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                std::string_view word =
                    para.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The empty-line test lets an overlong word through; without it an empty line
                // would be pushed before that word.
                if (!line.empty() && width(candidate) > maxWidth) {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                pos = sp + 1;
            }
            // The last line is still pending when the words run out.
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

float HorizontalFactor(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft:
            return 0.0f;
        case TextAlign::UpperCenter:
        case TextAlign::MiddleCenter:
        case TextAlign::LowerCenter:
            return 0.5f;
        default:
            return 1.0f;
    }
}

float VerticalFactor(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::UpperCenter:
        case TextAlign::UpperRight:
            return 0.0f;
        case TextAlign::MiddleLeft:
        case TextAlign::MiddleCenter:
        case TextAlign::MiddleRight:
            return 0.5f;
        default:
            return 1.0f;
    }
}

Vec2 PlaceInBox(TextAlign align, float x, float y, float w, float h, Vec2 content) {
    // A centred block 31 wide in a box 100 wide at x = 0 starts at 34.5, rounded to 35. Content
    // larger than the box makes the free space negative, so it spills over on the side away from
    // the alignment, or on both when centred.
    return {std::round(x + (w - content.x) * HorizontalFactor(align)),
            std::round(y + (h - content.y) * VerticalFactor(align))};
}

}  // namespace zavrik::detail
