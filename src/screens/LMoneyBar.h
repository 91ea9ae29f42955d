#pragma once
// The gold bar: the player's gold over the menu and the run, on the top stack so that every screen
// stays below it. While it shows it follows the gold-changed notification and is the gold counter
// the run's coins fly to (its coin icon, wherever the window puts it).

#include <cstdint>
#include <vector>

#include "battle/Pickups.h"
#include "framework/NimbLayer.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace zavrik {

struct BusEvent;

class LMoneyBar : public NimbLayer, public IGoldCounter {
  public:
    ZAVRIK_CLONEABLE(LMoneyBar)

    Text* txtGold = nullptr;
    RectTransform* imgGold = nullptr;  // the coin icon: where flying coins land
    std::vector<GameObject*> goUIs;    // what the developer hide switch hides

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void DestroyLayer() override;

    // Shows `gold` as a whole number ("F0"); the text changes only when the shown number does.
    void ShowGold(double gold);
    // The gold-changed notification: its payload is the new total.
    void ChangeGold(const BusEvent& e);
    // The developer hide switch: every element of `goUIs` fades to alpha 0 when `hidden`, else 1.
    // Kept across openings.
    void ShowHideUI(bool hidden);
    bool IsUIHidden() const { return hidden_; }
    // Alpha 0 (hidden) or 1 on a canvas group of each object, added where missing.
    static void SetUIsHidden(const std::vector<GameObject*>& uis, bool hidden);

    Vec2 GoldIconScreenPoint() override;
    float GoldIconScreenSize() override;

  protected:
    void OnDestroy() override;

  private:
    void Unsubscribe();
    int64_t goldListener_ = 0;
    bool hidden_ = false;
};

}  // namespace zavrik
