#pragma once
// Keeps a rectangle's size in step with the edge offsets of another one (a frame that grows with
// the safe-area insets of its target, for instance).

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/RectTransform.h"

namespace zavrik {

class NimbFollowOffset : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbFollowOffset)

    Ref<RectTransform> rectFollow;  // the rectangle resized
    Ref<RectTransform> rectTarget;  // whose offsets it follows
    int32_t secondDetect = 1;       // seconds between checks
    bool autoDetect = false;
    Vec2 offsetMax{};  // the target's offsets at the last change
    Vec2 offsetMin{};
    float defaultSizeX = 0;
    float defaultSizeY = 0;

    // Caches the target's offsets and sizes the follower to minimum offset + default + maximum offset.
    void Change();

    void OnCloned(const CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    Routine Watching();
};

}  // namespace zavrik
