#pragma once
// One day of the seven-day login reward: its title ("Day 3"), the gold or the character it gives,
// and two marks: `gSuccess` (claimed, or claimable today) and `gRecieved` (claimed).

#include "battle/data/GamePlayData.h"
#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LDailyReward;

class UILDaily : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILDaily)

    static constexpr int32_t kGoldIcons = 8;

    Text* txtTitle = nullptr;
    Text* txtCount = nullptr;
    Image* imgIcon = nullptr;
    GameObject* gSuccess = nullptr;
    GameObject* gRecieved = nullptr;
    Color color = Color::White();  // the title's colour
    DataDailyReward data;
    LDailyReward* layer = nullptr;

    // Finds the row's widgets below its object.
    void Bind();
    void Init(const DataDailyReward& day, LDailyReward* owner);
    // Marks the row claimed, claimable (and makes it the screen's claimable row) or neither, from
    // the profile's login record.
    void IsRewardToday();
    bool IsReceived() const { return gRecieved && gRecieved->activeSelf(); }
    // Pays the row: only the screen's claimable row, once.
    void BtReceiveClickListener();
};

}  // namespace zavrik
