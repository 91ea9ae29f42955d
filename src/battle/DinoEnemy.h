#pragma once
// An enemy dinosaur: runs in a straight line from its spawn point to its end point and leaves the
// field there; drawn bigger the more it outranks the player.

#include "battle/DinoBase.h"
#include "engine/Tween.h"

namespace zavrik {

class DinoEnemy : public DinoBase {
  public:
    ZAVRIK_CLONEABLE(DinoEnemy)
    DinoEnemy() = default;
    DinoEnemy(const DinoEnemy& o) : DinoBase(o) {}

    TweenRef ltScale;
    Vec3 direction{};
    Vec3 posEnd{};
    Color colors[2] = {Color(1, 1, 1), Color(1.0f, 0.36f, 0.33f)};  // not stronger / stronger than the player
    int32_t skin = 0;
    float speedRate = 1;

    void Init(int32_t level, int32_t skin, Vec3 posStart, Vec3 posEnd, int32_t levelMe, float speedRate);
    // Label colour and size for a player of `playerLV`; tweened over `timeScale` seconds, at once when
    // it is 0 or less.
    void ChangeScale(int32_t playerLV, float timeScale);
    // Leaves the field: the model back to its pool, this enemy back to the run's pool.
    void EndGame(bool remove);
    void StartGame() { isLive = true; }

  protected:
    void Update() override;
};

}  // namespace zavrik
