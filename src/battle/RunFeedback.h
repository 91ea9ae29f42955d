#pragma once
// What a run shows around its events: the camera's zoom tour when a run starts, the wider view while
// the player's dinosaur is in its big top form, and the floating texts of experience, gold, damage
// and level-ups. The run's actors call in with one line each; vibrations are the HapticController's.

#include <cstdint>

#include "engine/World.h"

namespace zavrik {

class CameraFollow;
class NimbObjectPoolManager;

class RunFeedback : public Behaviour {
  public:
    CameraFollow* follow = nullptr;
    NimbObjectPoolManager* texts = nullptr;  // pool of UITextDamage objects
    float startTourStay = 0.6f;              // seconds the camera stays zoomed in on the player at run start
    float zoomSeconds = 0.5f;                // the change of size for the big form
    Color colorExp{0.55f, 0.9f, 1.0f};
    Color colorGold{1.0f, 0.84f, 0.2f};
    Color colorDamage{1.0f, 0.3f, 0.25f};
    Color colorLevel{0.6f, 1.0f, 0.45f};

    // The run starts with `player` placed: a zoom in on it and back out to the field.
    void RunStarted(GameObject* player);
    // The player grew to (or left) its big top form: the view widens (or returns).
    void LevelMax(bool on);
    void ExpGained(Vec3 pos, double exp);
    void GoldTaken(Vec3 pos, int32_t gold);
    // `lost` hit points; a fatal blow shows big.
    void PlayerHurt(Vec3 pos, int32_t lost, bool fatal);
    void LevelReached(Vec3 pos, int32_t level);

    float restSize = 10;  // the camera's size between tours and outside the big form
};

}  // namespace zavrik
