#pragma once
// One collection panel of the main menu: the head icons of five characters, tinted as owned (a skin
// at level 1 or more) or not. Built from a panel object whose Image children carry the icons.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "ui/Image.h"

namespace zavrik {

class UILMainMenuCollection : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILMainMenuCollection)

    int32_t id = 0;
    std::vector<Image*> imgItem;
    // 0: not owned, 1: owned.
    std::vector<Color> colors{Color(0.15f, 0.15f, 0.15f, 0.85f), Color::White()};

    // Takes the panel's icon images (every Image below it whose sprite is a head icon).
    void BindItems();
    // Tints every icon: owned characters in colour 1, the rest in colour 0.
    void Init();
    // The first icon showing `sprite`, or null.
    Image* GetImage(std::string_view sprite) const;
};

}  // namespace zavrik
