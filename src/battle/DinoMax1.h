#pragma once
// The boss of the boss frenzy: a giant dinosaur that walks in from one side to a formation point,
// then again and again aims at the player, charges in a straight line until it leaves its field,
// and stands stunned; it collapses after its last allowed stun. It sheds experience while it fights.
// Touching it kills the player, unless the player is in level-max mode and eats it. Its collider
// carries the tag "Boss".

#include <cstdint>
#include <vector>

#include "battle/DinoBase.h"

namespace zavrik {

class DinoMe;

enum class DinoMaxState : int32_t { APPEAR = 0, PREATK = 1, ATK = 2, STUN = 3 };

class DinoMax1 : public DinoBase {
  public:
    static constexpr const char* animPreAtk = "Idle";
    static constexpr const char* animStun = "Idle";

    // Authored parts and values.
    GameObject* goFxWarning = nullptr;     // entry marker at the field edge
    GameObject* goFxStun = nullptr;        // stun effect
    GameObject* goFxLineTarget = nullptr;  // aiming line toward the player
    GameObject* posExp = nullptr;          // where experience lands while it fights
    GameObject* posExpHead = nullptr;      // fallback landing point
    float timePreAtk = 1.6f;
    float timePre2Atk = 0.45f;
    float timeStun = 1.4f;
    float timePerExp = 1.5f;
    int32_t numberExpEnd = 8;
    int32_t numberStunMax = 3;
    float speedMoveAppear = 2.0f;
    float speedMoveAttack = 8.0f;

    Vec3 direction{};
    Vec3 posTarget{};
    Vec2 xBorder, yBorder;  // the x range and z range it may roam
    DinoMe* dinoMe = nullptr;
    DinoMaxState curState = DinoMaxState::APPEAR;
    float timeWait = 0;
    float timeExp = -1;
    int32_t stunCount = 0;
    int32_t curNumberStunMax = 0;

    void StartGame(const std::vector<Vec3>& specialPos5, Vec2 xBorder);
    void SetSpeed(float speedMove) { SetSpeed(0, speedMove); }
    void SetSpeed(float speedAnim, float speedMove);
    // Its death: stuns used up, or eaten by the player in level-max mode.
    void EndBoss();
    void EndGame(bool remove);
    void CreateExp(int32_t number);
    void Init(Vec2 xBorder, Vec2 yBorder);
    // The running fight lasts one stun longer.
    void UpdateStunMax() { ++curNumberStunMax; }

  protected:
    void Update() override;

  private:
    bool Inside(Vec3 p) const {
        return p.x > xBorder.x && p.x < xBorder.y && p.z > yBorder.x && p.z < yBorder.y;
    }
    void Face(bool left);
};

// The aiming line: dots from its object along its heading (the rotation about the vertical axis).
class AimLine : public Behaviour, public IDrawable {
  public:
    std::string sprite = "fx/aim_line";
    float length = 5;
    float spacing = 0.45f;
    float dotSize = 0.32f;
    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
};

}  // namespace zavrik
