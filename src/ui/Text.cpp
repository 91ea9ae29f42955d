#include "ui/Text.h"

#include <algorithm>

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
    while (size > minSize) {
        Vec2 m = Measure(text, size);
        if (m.x <= box.x && m.y <= box.y) break;
        size = std::max(minSize, size - 1);
    }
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
    TextRun run;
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
    list.AddText(ctx.layer, ctx.depth, std::move(run));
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
