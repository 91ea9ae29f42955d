#pragma once
// The player's dinosaur: three hit points, steered by the pad, eats enemies of its level or below and
// is hurt by stronger ones (the contact rules are in OnTriggerEnter).

#include <string>

#include "battle/DinoBase.h"
#include "battle/data/GameEnums.h"

namespace zavrik {

class UIHPBar;

class DinoMe : public DinoBase {
  public:
    static constexpr int32_t kHpMax = 3;

    int32_t hp = 0;
    bool isLeft = false;
    bool isImmortal = false;
    bool isLevelMax = false;
    BonusType bonusShown = BonusType::NONE;  // the icon above the dino; NONE when hidden
    std::string lastHitBy;                   // what took the last hit point ("enemy Lv.7")
    UIHPBar* uiHPBar = nullptr;              // the bar over its head (a child object)

    void Init(int32_t level);
    void SetLevel(int32_t level);
    void StartGame();
    // Faces the way it moves (unchanged when the move is straight up or down), then moves.
    void SetPosition(Vec3 newPos);
    void Attacked(int32_t dmg);
    void MeteoAttack();
    void Revive();
    void BuffHPMax();
    void SetImmortal(bool on) { isImmortal = on; }
    void SetLevelMax();
    void EndLevelMax();
    bool IsHpMax() const { return hp > 2; }
    void BonusShow(BonusType type) { bonusShown = type; }
    void BonusPreHide() {}
    void BonusHide() { bonusShown = BonusType::NONE; }
    void EndGame();

    void OnTriggerEnter(Collider& other) override;

  private:
    void UpdateLabel();
};

}  // namespace zavrik
