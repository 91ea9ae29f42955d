#pragma once
// The screen over a run: experience collected and the bar to the next level between the avatars of
// this level's and the next level's species, the kill streak, the frenzy announcement, the hit
// flash, the active bonus with its remaining time, the stored-bonus buttons and the level-up offer.

#include <cstdint>
#include <vector>

#include "battle/RunScreens.h"
#include "battle/data/GameEnums.h"
#include "framework/NimbLayer.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class BonusItem;
class UILGamePlayBonusItem;

class LGamePlay : public NimbLayer, public IRunView {
  public:
    ZAVRIK_CLONEABLE(LGamePlay)

    Image* imgLevelCur = nullptr;
    Image* imgLevelNext = nullptr;
    Text* txtLevelCur = nullptr;
    Text* txtLevelNext = nullptr;
    Image* imgLevelProgress = nullptr;
    Text* txtExp = nullptr;
    Text* txtExpBonus = nullptr;
    CanvasGroup* canvasStreak = nullptr;
    GameObject* goStreak = nullptr;
    Image* imgStreakProgress = nullptr;
    Text* txtStreakX = nullptr;
    GameObject* goFrenzyWarning = nullptr;
    GameObject* goAttacked = nullptr;
    std::vector<GameObject*> goFrenzyWarningTitles;  // element i: frenzy type i + 1
    GameObject* goBonus = nullptr;
    GameObject* goBonusX2 = nullptr;
    Image* imgBonus = nullptr;
    Image* imgBonusProgress = nullptr;
    GameObject* goTutorial = nullptr;
    GameObject* goLevelUp = nullptr;
    Image* imgIconLevelUp = nullptr;
    Text* txtLevelUp = nullptr;
    std::vector<UILGamePlayBonusItem*> uiBonusAds;  // the front is recycled next
    int32_t levelUpAds = 0;
    BonusItem* bonusItemTutorial_ = nullptr;  // the pickup the first-bonus pointer shows
    bool isPause = false;

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;

    // ---- IRunView ----
    void UpdateExp(double exp) override;
    void UpdateExpProgress(double progress) override;
    void SetLevelProgress(double progress) override { UpdateExpProgress(progress); }
    void UpdateLevel(int32_t level) override;
    void UpdateExpBonus(float bonus) override;
    void StreakShow(int32_t streakCount) override;
    void StreakUpdate(float precent) override;
    void StreakHide(float alpha) override;
    void StreakClear() override;
    void AttackedShow() override;
    void ShowLevelUpAd(int32_t levelUp) override;
    void HideLevelUpAd() override;
    void AddBonusAd(const DataBonusRate& bonus) override;

    void FreenzyShow(FrenzyType frenzyType) override;
    void BonusShow(BonusType bonusType) override;
    void BonusUpdate(float precent) override;
    void BonusClear() override;
    void RemoveBonusAd(UILGamePlayBonusItem* ui);
    void RemoveBonusAd(const DataBonusRate& bonus) override;
    void ClearBonusAd(bool clearAll) override;
    // The first stored-bonus slot on show, or null; the run reads the bonus it holds.
    UILGamePlayBonusItem* GetBonusAdsSlot() const;
    const DataBonusRate* GetBonusAdsUI() const override;
    void ShowTutorial(BonusItem* bonusItem);
    void HideTutorial() override;
    BonusItem* bonusItemTutorial() const override { return bonusItemTutorial_; }

    void BtSettingClickListener();
    void BtLevelUpAdClickListener();

  private:
    void MoveToBack(UILGamePlayBonusItem* ui);
};

}  // namespace zavrik
