#pragma once
// One segment of the lucky wheel: the start level it gives ("LV.7") and the head of that level's
// enemy species.

#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class SpinItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(SpinItem)

    Image* imgIcon = nullptr;
    Text* txtLevel = nullptr;

    // Finds the segment's widgets below its object.
    void Bind();
    void Init(int32_t level, const std::string& sprite);
};

}  // namespace zavrik
