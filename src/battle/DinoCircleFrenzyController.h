#pragma once
// The dino circle: a portal opens on one of the five formation points and sends `maxEnemy` enemies
// out to points just past the four edges of the field, in a shuffled order, one every `timeSpwam`
// seconds; after a last pause spawning resumes and the frenzy countdown is armed again.

#include <cstdint>
#include <vector>

#include "engine/World.h"

namespace zavrik {

class DinoCircleFrenzyController : public Behaviour {
  public:
    // Authored values.
    GameObject* goPortal = nullptr;
    float timeDelay = 1.5f;  // s before the first enemy and after the last
    float timeSpwam = 0.3f;  // s between two enemies
    float enemySpeedRate = 1.3f;
    int32_t maxEnemy = 18;

    std::vector<Vec3> posEndTop, posEndBotom, posEndLeft, posEndRight;
    std::vector<Vec3> vtargets;
    float curTimeWait = 0;
    float curTimeSpwam = 0;
    int32_t curEnemySpwam = 0;
    bool isLive = false;

    // The target points for a field of x range `xBorder` and z range `yBorder`.
    void Init(Vec2 xBorder, Vec2 yBorder);
    void StartGame(const std::vector<Vec3>& special5Pos);
    void EndGame(bool remove);

  protected:
    void Update() override;
};

}  // namespace zavrik
