#pragma once
// The kill collection: one cell per enemy level, from level 1 to three levels past the highest one
// with kills (at least one per species), each showing the kills recorded there. Cells are built
// from a template the first time they are needed and reused on every later showing.

#include <cstdint>
#include <vector>

#include "framework/NimbLayer.h"
#include "screens/UILKillItem.h"
#include "ui/Text.h"

namespace zavrik {

class LKill : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LKill)

    // Authored. Colour element 0 is a level without kills, element k >= 1 the species list's
    // (k - 1)-th wrap; the last element serves every later wrap.
    std::vector<Color> cBgs = DefaultBackgrounds();  // backgrounds; at least two
    std::vector<Color> cBg2s = DefaultStrips();      // title and bottom strips; at least as many as cBgs
    Color cDisable{0.16f, 0.12f, 0.09f, 0.55f};      // the icon of a level without kills
    int32_t columns = 3;                             // cells per line
    Vec2 cellSize{200, 230};                         // cell spacing

    GameObject* goItemTemplate = nullptr;
    GameObject* goItemContent = nullptr;
    Text* txtTotalKill = nullptr;
    std::vector<UILKillItem*> uiItems;

    static std::vector<Color> DefaultBackgrounds();
    static std::vector<Color> DefaultStrips();
    // Rows shown for the profile: max(species count, highest level with kills + 3).
    static int32_t RowCount();

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;

    void LoadData();
    void BtCloseClickListener();

  private:
    UILKillItem* RowAt(size_t index);
};

// Makes "LKill" a layer class reading its authored colours and cell grid.
void RegisterKillCollection();

}  // namespace zavrik
