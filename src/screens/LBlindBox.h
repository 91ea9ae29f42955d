#pragma once
// The blind-box board. The pack's boxes lie in a pile; the open button opens one (or, with the auto
// switch on, every box in the pile) and each releases a random figure. When a batch is out the board
// is scored: special and wished figures leave one by one, other kinds in pairs, and each scoring
// earns progress and extra boxes; a full progress bar doubles its target and grants one to three
// boxes more. With no box left the continue offer opens, then the results.

#include <cstdint>
#include <vector>

#include "battle/data/BlindBoxConfig.h"
#include "engine/Routine.h"
#include "framework/NimbLayer.h"
#include "profile/BlindBoxCount.h"
#include "screens/UIBlindBoxWidgets.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace zavrik {

class LBlindBox : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LBlindBox)
    static constexpr int32_t kContinueBoxes = 10;
    static constexpr size_t kShownScored = 20;  // scored figures kept on display
    static constexpr float kScoreBeat = 1;      // s of game time per scoring

    const BlindBoxConfig* _config = nullptr;
    BuyBlindBoxConfig _buyConfig;
    int32_t wishId = 0;
    UILBlindBox* uiSelect = nullptr;
    Toggle* togleAuto = nullptr;
    Image* imgIconBonus = nullptr;
    RectTransform* rectOpen = nullptr;
    RectTransform* rectReceive = nullptr;
    RectTransform* rectChest = nullptr;
    GameObject* goItems = nullptr;  // every box and figure moves below it, in board space
    Text* txtReceive = nullptr;
    Text* txtChest = nullptr;
    Text* txtProgress = nullptr;
    Image* progress = nullptr;
    UITextCount* uiTextCount = nullptr;
    GameObject* goChestTemplate = nullptr;
    GameObject* goFigureTemplate = nullptr;
    std::vector<UIBlindBoxChestItem*> chestItems;
    std::vector<UILBlindBox*> blindBoxItems;      // on the board, not scored yet
    std::vector<UILBlindBox*> blindBoxBoxItems;   // scored, on display
    std::vector<UILBlindBox*> blindBoxPoolItems;  // every figure object
    std::vector<BlindBoxCount> reward;            // the tally, one entry per kind
    int32_t curChest = 0;
    int32_t countItem = 0;
    int32_t countChest = 0;
    bool isChecking = false;
    int32_t curMaxBonus = 0;
    int32_t curProgress = 0;

    void Init(const BuyBlindBoxConfig& buyConfig, const BlindBoxWishConfig& selectItem);
    // Opens `item`, or the first box of the pile when it is null.
    void Open(UIBlindBoxChestItem* item);
    void ItemOpen(Vec2 pos);
    void EndGame();
    void AddProgress(int32_t bonus);
    UIBlindBoxChestItem* CreateChestObject();
    UILBlindBox* CreateUIBlindBox(Vec2 pos);
    void SaveItem(UILBlindBox* item);
    // A uniform point of `rect` (board space) at least `border` inside its edges.
    Vec2 GetRandomPositionInImage(RectTransform* rect, float border);
    // Boxes still in the pile (shown and not opened).
    int32_t ClosedBoxes() const;

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void BtOpenClickListener();
    void BtCloseClickListener();
    void BtHelpClickListener();

  private:
    Routine CheckItem();
    void AddBoxes(int32_t n);
    void OnContinue(bool granted);
    uint64_t checking_ = 0;
};

}  // namespace zavrik
