#pragma once
// The meteor rain: one meteor every `timeSpwam` seconds aimed at where the player stands, all from
// the same side, `maxMeteo` + the profile's stage of them; then spawning resumes and the frenzy
// countdown is armed again. Started by the frenzy rotation and by the idle watch.

#include <cstdint>

#include "engine/World.h"

namespace zavrik {

class DinoMe;
class MeteoItem;
class NimbObjectPoolManager;

class MeteoFrenzyController : public Behaviour {
  public:
    // Authored values.
    NimbObjectPoolManager* meteorPool = nullptr;
    float timeSpwam = 0.7f;      // s between two meteors
    float timeMeteoDrop = 1.3f;  // s a meteor takes to fall (its warning shows that long)
    int32_t maxMeteo = 5;

    DinoMe* dinoMe = nullptr;
    float curTimeSpwam = 0;
    int32_t curMeteoSpwam = 0;
    bool isLive = false;
    int32_t xRandom = 1;  // the side the meteors come from
    int32_t curMax = 0;

    void StartGame();
    // Stops the rain and gives every meteor back (the end of a run).
    void EndGame();
    // The running rain drops one more meteor.
    void UpdateCurMax() { ++curMax; }
    MeteoItem* SpwamMeteo();

  protected:
    void Update() override;

  private:
    void EndMeteo();
};

}  // namespace zavrik
