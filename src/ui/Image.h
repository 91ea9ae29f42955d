#pragma once
// A sprite (or a plain colour) in a rectangle: simple, nine-sliced, or filled horizontally,
// vertically or radially by `fillAmount`.

#include <optional>
#include <string>

#include "ui/Graphic.h"

namespace zavrik {

class Image : public Graphic {
  public:
    ZAVRIK_CLONEABLE(Image)

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    // Radial180 and Radial360: 0 bottom, 1 left / right (180 / 360), 2 top, 3 right / left.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }

    // The sprite by name (see UiSprites); an unknown name draws a plain quad.
    void SetSprite(std::string name);
    // A sprite of the image's own (a picture loaded at run time rather than from an atlas); it wins
    // over the name until SetSprite(name) is called again.
    void SetOwnSprite(const Sprite& sprite);
    bool hasOwnSprite() const { return ownSprite_.has_value(); }
    const std::string& spriteName() const { return spriteName_; }
    // The resolved sprite, or null.
    const Sprite* sprite() const;
    // Sets the rectangle to the sprite's pixel size (anchors collapsed to their minimum).
    void SetNativeSize();

    void Populate(DrawList& list, const UiDrawContext& ctx) override;

  private:
    void AddSimple(DrawList& list, const UiDrawContext& ctx, const UiRect& r, Color c);
    void AddSliced(DrawList& list, const UiDrawContext& ctx, const UiRect& r, Color c);
    void AddFilled(DrawList& list, const UiDrawContext& ctx, const UiRect& r, Color c);
    // Emits a polygon fan (local points) with texture coordinates mapped from the rectangle.
    void AddFan(DrawList& list, const UiDrawContext& ctx, const UiRect& r, const Vec2* pts, size_t n,
                Color c);

    std::string spriteName_;
    float fillAmount_ = 1;
    std::optional<Sprite> ownSprite_;
    mutable const Sprite* sprite_ = nullptr;
    mutable uint32_t resolvedGeneration_ = 0;
};

}  // namespace zavrik
