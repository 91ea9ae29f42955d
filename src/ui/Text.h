#pragma once
// A text label. Sizes come from the renderer's MeasureText; without a renderer (headless) from an
// approximation (0.55 em per character, 1.2 em per line), so layout code behaves the same in tests.

#include <string>

#include "ui/Graphic.h"

namespace zavrik {

class Text : public Graphic {
  public:
    ZAVRIK_CLONEABLE(Text)

    std::string text;
    float fontSize = 28;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    Color outline = Color::Clear();
    // Shrinks the font (down to `minSize`) until the text fits the rectangle's width and height.
    bool bestFit = false;
    float minSize = 10;

    // Shown text; setting it is the usual way to change a label.
    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }

    // Size of `text` at `size` canvas units, in canvas units.
    Vec2 Measure(const std::string& s, float size) const;
    float preferredWidth() const { return Measure(text, fontSize).x; }
    float preferredHeight() const { return Measure(text, fontSize).y; }
    // The font size drawn (after best fit).
    float DrawnFontSize() const;

    void Populate(DrawList& list, const UiDrawContext& ctx) override;

  private:
    TextRun run_;  // this frame's run, kept so its text memory is reused
};

// Counts UTF-8 code points (the headless measure's character count).
size_t Utf8Length(const std::string& s);

}  // namespace zavrik
