#pragma once
// The popup of a rare find during a run: the character whose unlock progress grew, its progress
// filling up over its icon, and the way on - unlock it now for a rewarded advertisement, take it
// when the progress is complete, or go on playing. The run stands still while it is open.

#include <cstdint>

#include "screens/RunPopup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

struct DataCharactor;

class LUnlockChar : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LUnlockChar)

    static constexpr float kFillSeconds = 0.5f;

    Text* txtBonusExp = nullptr;
    Text* txtPercent = nullptr;
    Image* imgChar = nullptr;
    Image* imgCharBlack = nullptr;
    GameObject* goBtUnlockAds = nullptr;
    GameObject* goBtUnlockNomal = nullptr;
    GameObject* goBtNoThank = nullptr;
    int32_t idChar = 0;

    // Shows character `idChar` whose progress has just grown by skinData.percentPer.
    void LoadChar(int32_t idChar, const DataCharactor& skinData);

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void BtUnlockAdClickListener();
    void BtUnlockClickListener();
    void BtCloseClickListener();

  protected:
    void Update() override;

  private:
    // Loads the character the open prompt names (again when a later find changed it).
    void LoadFromPrompt(const RunPrompt& prompt);
    uint64_t promptSerial_ = 0;
    bool done_ = false;  // answered since this opening
};

}  // namespace zavrik
