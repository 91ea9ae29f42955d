#pragma once
// Gives its rectangle the width and/or height of another one, plus offsets.

#include "engine/GameObject.h"
#include "ui/RectTransform.h"

namespace zavrik {

class NimbSizeFollow : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbSizeFollow)

    Ref<RectTransform> rectTarget;
    bool followWidth = true;
    bool followHeight = false;
    float offsetWidth = 0;
    float offsetHeight = 0;
    bool autoDetect = true;  // follow once when first run and once more a little later
    float secondDelay = 0;   // the later follow: after these seconds, or at the end of the frame when 0

    void Change();

    void OnCloned(const CloneMap& map) override;

  protected:
    void Start() override;
};

}  // namespace zavrik
