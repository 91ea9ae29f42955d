#pragma once
// The level-jump offer when the run levels up: from this level straight to three levels more, for a
// rewarded advertisement or for gold; declined, the run levels up normally.

#include <cstdint>
#include <functional>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LBreakthrough : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LBreakthrough)

    Text* txtLevel = nullptr;
    Text* txtGoldPrice = nullptr;
    Image* imgDino = nullptr;
    int32_t levelMax = 0;
    double goldPrice = 0;

    void Init(int32_t levelCur, int32_t levelMax, std::function<void(bool)> callback);

    void StartLayer() override;
    void ShowLayer() override;
    void BtOkClickListener();
    void BtGoldClickListener();
    void BtCloseClickListener();
};

}  // namespace zavrik
