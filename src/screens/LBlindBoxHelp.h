#pragma once
// The blind box's rules. The game behind it waits while they are read.

#include "framework/NimbLayer.h"

namespace zavrik {

class LBlindBoxHelp : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBoxHelp)

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void BtCloseClickListener();
};

}  // namespace zavrik
