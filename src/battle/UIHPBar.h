#pragma once
// The hit-point bar over a dinosaur's head, drawn in the world above its object. The bar is split into
// coloured segments (one per colour, lowest first); the current segment fills over the colour of the
// one below, and a trailing fill shows a recent loss draining away. A gain fills the trail at once.

#include <vector>

#include "engine/World.h"

namespace zavrik {

class UIHPBar : public Behaviour, public IDrawable {
  public:
    std::vector<Color> colorHPs;  // segment colours, lowest first
    Color colorHPNone{0.15f, 0.1f, 0.1f, 0.85f};
    Color colorEffect{1, 1, 1, 0.9f};
    bool folowCamera = true;
    double hpMax = 1;
    float drainPerSecond = 0.5f;
    // Drawn size and place above the object, in world units: over the level label of a dinosaur
    // parent, else `lift` over the object.
    float width = 1.4f, height = 0.18f, lift = 2.3f, overLabel = 0.42f;

    // State of the images: the bar's fill and colour, the background colour, the trailing fill.
    float fill = 1;
    Color barColor = Color::White();
    Color bgColor{0.15f, 0.1f, 0.1f, 0.85f};
    float effectFill = 1;
    bool effectEnabled = false;
    bool visible = true;

    void SetHpMax(double max);
    void UpdateHpMax(double max) { hpMax = max; }
    void UpdateHpBar(double curHp);
    void Show() { visible = true; }
    void Hide() { visible = false; }
    bool IsShow() const { return visible; }
    // The segment UpdateHpBar chose last.
    int Segment() const { return segment_; }

    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void Update() override;
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }

  private:
    int segment_ = 0;
};

}  // namespace zavrik
