#pragma once
// Base of everything a canvas draws (Image, Text). A graphic needs a RectTransform on its object
// (one is added when missing) and is drawn by the nearest canvas above it.

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "ui/RectTransform.h"

namespace zavrik {

class Canvas;

// How a graphic's colours are turned into the colours drawn: the default look, or a material
// override (the grey look of locked items). Shared by value between graphics.
struct UiMaterial {
    std::string name;
    bool greyscale = false;
    // The grey look: colours reduced to their luminance, darkened a little.
    static std::shared_ptr<const UiMaterial> Grey();
    Color Apply(Color c) const;
};

// What the canvas walk hands each graphic while drawing.
struct UiDrawContext {
    int32_t layer = 1;  // DrawCommand layer (1 + sort order)
    float depth = 0;    // DrawCommand depth
    float alpha = 1;    // product of the CanvasGroups above
    bool clip = false;  // clip rectangle in screen pixels (top-left origin)
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    Vec2 screen;  // screen size in pixels
};

class Graphic : public Behaviour, public IAlphaTarget {
  public:
    Graphic() = default;
    Graphic(const Graphic& o)
        : Behaviour(o), color(o.color), raycastTarget(o.raycastTarget), material(o.material) {}

    Color color = Color::White();
    // Whether the pointer can hit this graphic.
    bool raycastTarget = true;
    // Overrides the default look (null: default).
    std::shared_ptr<const UiMaterial> material;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The colour the graphic is drawn with, before the groups' alpha (colour x tint x material).
    Color DrawColor() const;
    // A multiplier applied on top of `color` (a button's pressed or disabled tint).
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    // Appends this graphic to the draw list (called by the canvas walk, only while active).
    virtual void Populate(DrawList& list, const UiDrawContext& ctx) = 0;
    // True when the pointer at `screenTopLeft` hits this graphic (inside its rectangle).
    virtual bool Raycast(Vec2 screenTopLeft) const;

  protected:
    void Awake() override;
    // Screen positions (top-left origin) of a local point of this graphic.
    Vec2 LocalToScreen(const Mat4& localToWorld, Vec2 local, float screenHeight) const;
    // Appends triangles (after the mesh effects on this object) and applies the context's clip rectangle.
    void Emit(DrawList& list, const UiDrawContext& ctx, TextureHandle tex, const Vertex* v, size_t nv,
              const uint32_t* idx, size_t ni);

  private:
    Color tint_ = Color::White();
    mutable Ref<RectTransform> rect_;
};

}  // namespace zavrik
