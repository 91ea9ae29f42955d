#pragma once
// One falling meteor of a meteor rain: a warning marker on the ground where the player stood when it
// was launched, the body falling onto it from high up one side, then on impact an explosion, a
// scorch mark and, for two seconds, a hazard that kills the player and destroys enemies.

#include "battle/Pickups.h"
#include "engine/World.h"

namespace zavrik {

class NimbObjectPoolManager;

// A part of a meteor drawn on the field (the body, the marker, the scorch, the explosion).
class MeteoSprite : public FieldSprite {
  public:
    ZAVRIK_CLONEABLE(MeteoSprite)
};

class MeteoItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(MeteoItem)
    MeteoItem() = default;
    // A pooled copy finds its own parts.
    MeteoItem(const MeteoItem& o) : Behaviour(o) {}
    static constexpr float kHazardSeconds = 2;

    NimbObjectPoolManager* poolManager = nullptr;
    // The parts are children found by name when it wakes ("Meteo", "Warning", "Decal", "Explosion",
    // "AttackArea"), so every pooled copy drives its own.
    GameObject* goMeteo = nullptr;
    GameObject* goWarning = nullptr;
    GameObject* goFxDecal = nullptr;
    GameObject* goFxExplosion = nullptr;
    GameObject* goAttackArea = nullptr;
    float speed = 0;
    float timeEnd = 0;
    Vec3 direction{};

    // Aims at `pos` from the side `xStart` (1 or -1); it lands after `time` seconds.
    void MeteoInit(Vec3 pos, int32_t xStart, float time);
    bool Landed() const { return goMeteo && !goMeteo->activeSelf(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void FindParts();
    void Impact();
};

}  // namespace zavrik
