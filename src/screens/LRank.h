#pragma once
// The rank ladder: the player among named opponents ranked by lifetime kills. After a run the rows
// slide past the player's row as it climbs over the opponents it overtook (RankNew); from the menu it
// shows the current standing (RankNow). Rows are built from a template on demand and reused.

#include <cstdint>
#include <vector>

#include "framework/NimbLayer.h"
#include "screens/UILRankItem.h"

namespace zavrik {

class LRank : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LRank)

    // Authored.
    int32_t itemCount = 7;  // rows that fit the view
    int32_t itemMax = 30;   // most rows built after a run
    float itemRange = 110;  // row spacing
    float posStart = -330;  // first row's y
    int32_t rankOld = 0;    // FakeRank
    double totalKill = 0;   // FakeRank

    GameObject* goRankTemplate = nullptr;
    GameObject* goRankContent = nullptr;
    GameObject* goRankAll = nullptr;
    UILRankItem* uiRankMe = nullptr;
    GameObject* goBtReset = nullptr;
    GameObject* goBtHome = nullptr;
    GameObject* goBtBack = nullptr;
    int32_t newRank = 0;
    std::vector<UILRankItem*> uiRankItems;
    Vec3 posCache{};

    // Seconds the climb over `places` opponents takes.
    static float ClimbSeconds(int32_t places);

    void RankNew();
    void RankNow();
    UILRankItem* CreateItem(int32_t index);
    void FakeRank();

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;
    void BtCloseClickListener();
    void BtOkClickListener();
    void BtBackClickListener();

  private:
    void ResetRows();
    void HideRows();
};

// Makes "LRank" a layer class reading its authored list layout.
void RegisterRankLadder();

}  // namespace zavrik
