#pragma once
// One cell of the kill collection: an enemy level, its species icon and the kills recorded there,
// coloured by how many times the species list has wrapped at that level.

#include <cstdint>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LKill;

class UILKillItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILKillItem)

    Image* imgBackground = nullptr;
    Image* imgBackgroundBootom = nullptr;
    Image* imgBackgroundTitle = nullptr;
    Image* imgIcon = nullptr;
    Text* txtLevel = nullptr;
    Text* txtKill = nullptr;
    GameObject* goKill = nullptr;  // the kill badge; active once the row holds kills

    // Finds the row's widgets below its object.
    void Bind();
    // Fills the whole row for enemy `level` with `kill` kills, in the colours of `lKill`.
    void LoadKill(int32_t level, double kill, const LKill& lKill);
    // Refreshes the kill count of a row already filled with kills.
    void LoadKill(double kill);
    bool HasKills() const { return goKill && goKill->activeSelf(); }
};

}  // namespace zavrik
