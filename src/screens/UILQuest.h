#pragma once
// One row of the daily quests: the quest's description with its progress, a progress bar, the
// reward (icon and amount) and the claim button (or the advertisement button of an advertisement
// quest), greyed while the quest cannot be claimed, and a mark once it is claimed.

#include <string>
#include <vector>

#include "battle/data/GamePlayData.h"
#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LQuest;

class UILQuest : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILQuest)

    // Minutes the free gold waits after a claim.
    static constexpr double kFreeGoldMinutes = 60;
    static constexpr const char* kAdsPlacement = "LQuest_Btx2Ad";
    static constexpr const char* kAdsEvent = "ad_x2_quest";
    static constexpr const char* kBonusPrefix = "[Bonus]";
    static constexpr int kGoldIcons = 8;

    GameObject* btReceive = nullptr;
    GameObject* btAds = nullptr;
    GameObject* goReceiveDisable = nullptr;
    GameObject* goAdsDisable = nullptr;
    Image* imgProgress = nullptr;
    Image* imgIcon = nullptr;
    Image* imgBg = nullptr;
    Text* txtDes = nullptr;
    Text* txtReward = nullptr;
    GameObject* goComplete = nullptr;
    bool isReceived = false;  // claimed for the current period
    bool complete = false;    // claimable or claimed
    DataQuest data;
    LQuest* lQuest = nullptr;

    // Finds the row's widgets below its object and hooks its two buttons (once).
    void Bind();
    // `sprBgs` and `sprProgresses`: incomplete, complete; `sprIcons` by reward kind.
    void Init(const DataQuest& quest, const std::vector<std::string>& sprBgs,
              const std::vector<std::string>& sprProgresses, const std::vector<std::string>& sprIcons,
              LQuest* owner);
    // Reads the quest's progress from the profile and sets the texts, the bar and the buttons.
    void GetCount(const std::vector<std::string>& sprBgs, const std::vector<std::string>& sprProgresses);
    // > 0 when this row is drawn above `b` (see LQuest::SortItem); never 0 for two shown rows.
    int CompareTo(const UILQuest& b) const;
    void BtReceivedClickListener();
    void BtAdsClickListener();

  private:
    // Pays the reward and marks the row claimed.
    void Pay();
    void MarkReceived();
    bool bound_ = false;
};

}  // namespace zavrik
