#include "ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "ui/Canvas.h"

namespace zavrik {

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

Vec2 Text::Measure(const std::string& s, float size) const {
    if (IRenderer* r = world().platform().renderer) {
        // The renderer measures in pixels at a pixel font size; scale through the canvas.
        Canvas* c = canvas();
        float k = c ? c->scaleFactor() : 1.0f;
        if (k <= 0) k = 1;
        Vec2 px = r->MeasureText(s, size * k, bold);
        return px / k;
    }
    // Headless: widest line x lines.
    size_t lines = 1, longest = 0, cur = 0;
    size_t i = 0;
    while (i <= s.size()) {
        if (i == s.size() || s[i] == '\n') {
            longest = std::max(longest, Utf8Length(s.substr(i - cur, cur)));
            if (i < s.size()) ++lines;
            cur = 0;
        } else {
            ++cur;
        }
        ++i;
    }
    return {float(longest) * size * 0.55f, float(lines) * size * 1.2f};
}

float Text::DrawnFontSize() const {
    if (!bestFit) return fontSize;
    RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    Vec2 box = rt->Size();
    float size = fontSize;
    // The renderer wraps lines at the box width, so a long line fits when its wrapped lines do.
    auto fits = [&](float s) {
        Vec2 m = Measure(text, s);
        if (box.x <= 0) return m.y <= box.y;
        float lineHeight = s * 1.2f;
        float lines = std::max(std::ceil(m.x / box.x), std::round(m.y / lineHeight));
        float longestWord = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start)
                longestWord = std::max(longestWord, Measure(text.substr(start, end - start), s).x);
            start = end + 1;
        }
        // Breaking between words wastes part of each line: allow for it with one extra line.
        if (lines > 1) lines += 1;
        return longestWord <= box.x && lines * lineHeight <= box.y;
    };
    while (size > minSize && !fits(size)) size = std::max(minSize, size - 1);
    return size;
}

void Text::Populate(DrawList& list, const UiDrawContext& ctx) {
    if (text.empty()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    UiRect b = ScreenBounds(*rt);
    Vec3 scale = gameObject()->transform().lossyScale();
    // The run is kept between frames and copied into the list's recycled slot: no text is built anew.
    TextRun& run = run_;
    run.text = text;
    run.fontSize = DrawnFontSize() * std::fabs(scale.y);
    run.color = c;
    run.x = b.x;
    run.y = b.y;
    run.width = b.width;
    run.height = b.height;
    run.align = alignment;
    run.bold = bold;
    run.outline = outline;
    run.outline.a *= ctx.alpha;
    list.AddText(ctx.layer, ctx.depth, static_cast<const TextRun&>(run));
    if (ctx.clip) {
        DrawCommand& cmd = list.commands.back();
        cmd.clip = true;
        cmd.clipX = ctx.clipX;
        cmd.clipY = ctx.clipY;
        cmd.clipW = ctx.clipW;
        cmd.clipH = ctx.clipH;
    }
}

}  // namespace zavrik
