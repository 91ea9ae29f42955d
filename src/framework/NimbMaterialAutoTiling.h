#pragma once
// Keeps a repeating texture's tiling in step with its object's scale, so a stretched floor or wall
// shows its pattern at the same size.

#include "engine/GameObject.h"

namespace zavrik {

// A renderer whose texture repeats (implemented by the mesh renderers that support tiling).
class ITextureTiling {
  public:
    virtual ~ITextureTiling() = default;
    virtual Vec2 GetTextureScale() const = 0;
    virtual void SetTextureScale(Vec2 tiling) = 0;
};

class NimbMaterialAutoTiling : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbMaterialAutoTiling)
    NimbMaterialAutoTiling() = default;
    NimbMaterialAutoTiling(const NimbMaterialAutoTiling& o)
        : Behaviour(o), xScaleMult(o.xScaleMult), yScaleMult(o.yScaleMult) {}

    float xScaleMult = 1;
    float yScaleMult = 1;
    // Taken from the object's components on first use (not owned).
    ITextureTiling* material = nullptr;

  protected:
    void Update() override {
        if (!material)
            for (auto& b : gameObject()->behaviours())
                if ((material = dynamic_cast<ITextureTiling*>(b.get()))) break;
        if (!material) return;
        Vec3 s = gameObject()->transform().localScale();
        material->SetTextureScale({xScaleMult * (s.x > s.z ? s.x : s.z), s.y * yScaleMult});
    }
};

}  // namespace zavrik
