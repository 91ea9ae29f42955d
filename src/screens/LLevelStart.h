#pragma once
// The offer to start the run at the level the lucky spin won, for a rewarded advertisement;
// declined, the run starts at the stage's level. The run has not started: nothing to pause.

#include <cstdint>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LLevelStart : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LLevelStart)
    LLevelStart() { pausesRun_ = false; }

    Text* txtLevel = nullptr;
    Image* imgDino = nullptr;
    int32_t level = 0;

    void Init(int32_t level);

    void StartLayer() override;
    void BtOkClickListener();
    void BtCloseClickListener();
};

}  // namespace zavrik
