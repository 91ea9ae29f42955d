#pragma once
// The offer to go on when the boxes run out: ten more boxes for a rewarded advertisement, within a
// five-second countdown (real time); declined or timed out, the results open.

#include <functional>
#include <vector>

#include "framework/NimbLayer.h"
#include "profile/BlindBoxCount.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LBlindBoxPopup : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBoxPopup)
    static constexpr float kSeconds = 5;

    Image* imgTime = nullptr;
    Text* txtTime = nullptr;
    std::function<void(bool)> onCallback;
    std::vector<BlindBoxCount> reward;
    int32_t idSelect = 0;
    float time = -1;

    void Init(std::vector<BlindBoxCount> tally, int32_t wishId, std::function<void(bool)> callback);

    void StartLayer() override;
    void BtViewAdsClickListener();
    void BtCloseClickListener();

  protected:
    void Update() override;

  private:
    float kept_ = -1;  // the countdown's value while an advertisement plays
    bool done_ = false;
};

}  // namespace zavrik
