#pragma once
// A two-colour gradient over the mesh of a UI graphic on the same object: vertical runs from
// EndColor at the bottom to StartColor at the top, horizontal from left to right; Offset shifts it.

#include <vector>

#include "engine/Render.h"
#include "framework/detail/GradientMath.h"
#include "ui/MeshEffect.h"

namespace zavrik {

class NimbGradient : public MeshEffect {
  public:
    ZAVRIK_CLONEABLE(NimbGradient)

    GradientType gradientType = GradientType::Vertical;
    float Offset = 0;
    Color StartColor = Color::White();
    Color EndColor = Color::Black();

    // Recolours the vertices of a graphic's mesh (screen space, y down) while the effect is active.
    // The alpha the graphic was drawn with (its colour, its groups' fades) still applies on top, so
    // a fading label with a gradient fades too.
    void ModifyMesh(Vertex* vertices, size_t count) const override {
        if (!isActiveAndEnabled()) return;
        for (size_t i = 0; i < count; ++i) alphas_.push_back(vertices[i].color.a);
        detail::ApplyGradient(vertices, count, gradientType, Offset, StartColor, EndColor, true);
        for (size_t i = 0; i < count; ++i) vertices[i].color.a *= alphas_[i];
        alphas_.clear();
    }

  private:
    mutable std::vector<float> alphas_;  // scratch, kept to avoid an allocation per draw
};

}  // namespace zavrik
