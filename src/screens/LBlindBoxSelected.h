#pragma once
// The blind box's front screen: the packs on sale and the collection of figures owned so far.

#include <vector>

#include "framework/NimbLayer.h"
#include "screens/UIBlindBoxWidgets.h"

namespace zavrik {

class LBlindBoxSelected : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBoxSelected)

    std::vector<UIBlindBox*> uiItems;            // the pack rows ("pack0", "pack1", ...)
    std::vector<UILBlindBox*> uiItemCollecteds;  // the collection cells ("collected0", ...)

    void StartLayer() override;
    void ShowLayer() override;
    void ReloadLayer() override;
    void LoadCollectedItems();
    void BtCloseClickListener();
    void BtHelpClickListener();
};

// Registers the blind box's six layer classes.
void RegisterBlindBoxScreens();

}  // namespace zavrik
