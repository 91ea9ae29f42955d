#pragma once
// The daily quests: one row per authored quest (free gold every hour, today's kills, today's
// rewarded advertisements), claimable rows on top, then the ones still in progress, then the ones
// claimed. The rows are built once, on the first showing, and refreshed on every later one.

#include <string>
#include <vector>

#include "framework/NimbLayer.h"
#include "profile/UserData.h"
#include "screens/UILQuest.h"
#include "ui/ScrollRect.h"

namespace zavrik {

class LQuest : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LQuest)

    // Authored: incomplete, complete; reward icons by reward kind (gold first).
    std::vector<std::string> sprBgs;
    std::vector<std::string> sprProgresses;
    std::vector<std::string> sprIcons;
    float rowSpacing = 150;  // distance between two rows' tops
    // Real seconds between two readings of the free gold's wait while the screen is open.
    static constexpr float kRefreshSeconds = 1;

    GameObject* goContent = nullptr;
    GameObject* goRowTemplate = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<UILQuest*> uiItems;

    // Orders the rows (see UILQuest::CompareTo) and lays them out from the top of the list.
    void SortItem();
    // Opens the reward summary with `rewards` (nothing when the game has no such screen).
    void ShowRewards(const std::vector<RewardData>& rewards);
    // Gold icons from `from` to the gold counter, when a battle scene is there to fly them.
    void FlyGold(GameObject* from, int number);

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    void BtCloseClickListener();

  protected:
    // Keeps the free gold's minutes current while the screen is open; a wait that ends brings the
    // row up with its claim button.
    void Update() override;

  private:
    void LayOut();
    float sinceRefresh_ = 0;
};

// Makes "LQuest" a layer class reading its authored sprites.
void RegisterQuests();

}  // namespace zavrik
