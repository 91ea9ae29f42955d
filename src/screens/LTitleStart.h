#pragma once
// The start screen over the title: the game's big "Play" button. Pressed, it starts a run: the
// battle scene is built first when the title is still showing, and the run is prepared as soon as
// the scene is ready (RunScreensDirector).

#include "framework/NimbLayer.h"

namespace zavrik {

class LTitleStart : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LTitleStart)

    void StartLayer() override;
    void BtPlayClickListener();
};

}  // namespace zavrik
