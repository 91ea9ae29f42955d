#pragma once
// The shadow screen: pages through the ten ground decorations drawn under the player's dinosaur.
// Each one unlocks at a place on the rank ladder (rank 1 is best); an unlocked one can be equipped.

#include <cstdint>
#include <vector>

#include "battle/data/GamePlayDataReader.h"
#include "framework/NimbLayer.h"
#include "ui/Text.h"

namespace zavrik {

class LShadow : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LShadow)

    // Ids the screen pages through: 1 to this.
    static constexpr int32_t kShadowCount = GamePlayDataReader::kShadowCount;

    std::vector<GameObject*> shadows;  // element id - 1
    GameObject* goBtEquip = nullptr;
    GameObject* goInfo = nullptr;  // the sliding info panel
    GameObject* goLock = nullptr;  // the padlock over a locked shadow
    int32_t curId = 1;             // the shadow shown
    Text* txtDes = nullptr;
    Text* txtUse = nullptr;
    Text* txtRank = nullptr;

    // Ladder rank at which shadow `id` unlocks; 0 when the tuning table has no such shadow (never).
    static int32_t UnlockRank(int32_t id);
    // Whether the profile's rank has reached shadow `id`'s unlock rank.
    static bool IsUnlocked(int32_t id);

    void StartLayer() override;
    void ShowLayer() override;
    void EnableLayer() override;
    void ReloadLayer() override;
    void DisableLayer() override;
    void HideLayer() override;

    void Init();
    void LoadShadow(int32_t id);
    void ButtonNextPrevClickListenner(bool isNext);
    void ButtonEquipClickListenner();
    void BtCloseClickListener();

  private:
    Vec2 useLinePos_{};  // where the in-use line sits when it is the only one
};

}  // namespace zavrik
