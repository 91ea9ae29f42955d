#pragma once
// Sizes box colliders to a rectangle: width across, height as the box's depth in the ground plane.

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "ui/RectTransform.h"

namespace zavrik {

class NimbBoxColliderSizeFollow : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbBoxColliderSizeFollow)

    Ref<RectTransform> rectTarget;
    // Our contact world has one kind of box; both references are kept for authored objects that
    // set either.
    Ref<Collider> boxCollider;
    Ref<Collider> boxCollider2d;
    bool autoDetect = true;
    float secondDelay = 0;

    void Change();

    void OnCloned(const CloneMap& map) override;

  protected:
    void Start() override;
};

}  // namespace zavrik
