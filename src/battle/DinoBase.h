#pragma once
// What the player's dinosaur and the enemies share: the worn model, the level label, the animation
// last started, the level, whether it lives, and its speed.

#include <cstdint>
#include <string>

#include "engine/World.h"

namespace zavrik {

class SubCharactor;
class DinoController;
class GamePlayController;

class DinoBase : public Behaviour, public IDrawable {
  public:
    DinoBase() = default;
    // A copy (a pooled enemy) finds its own model holder when it wakes and wears no model yet.
    DinoBase(const DinoBase& o) : Behaviour(o), level(o.level) {}
    static constexpr const char* animIdle = "Idle";
    static constexpr const char* animRun = "Run";
    static constexpr const char* animAttack = "Idle";
    static constexpr const char* animDie = "Die";

    GameObject* goCharContent = nullptr;  // holds the model; its x scale sign is the facing
    SubCharactor* subCharactor = nullptr;
    std::string curAnim;  // empty: none
    int32_t level = 1;
    bool isLive = false;
    float speed = 0;
    std::string label;  // the level label text
    Color labelColor = Color::White();
    bool showLabel = true;

    // Gives the worn model back and wears model GetEnemyIdByLevel(level) + skin x 1000.
    void LoadModel(int32_t skin);
    void GiveBackModel();
    virtual void PlayAnimRun() { PlayAnim(animRun); }
    virtual void PlayAnimIdle() { PlayAnim(animIdle); }
    // An actor dying on the field shows the idle loop; "Die" belongs to the game-over showcase.
    virtual void PlayAnimDie() { PlayAnim(animIdle); }
    virtual void PlayAnimAttack() { PlayAnim(animAttack); }
    virtual void PlayAnim(const std::string& anim);
    void AnimClear() { curAnim.clear(); }
    // Shadow decorations are drawn by the profile screens' showcase; the field shows none yet.
    void LoadShadow(int32_t /*idShadow*/) {}
    virtual void Pause() {}
    virtual void UnPause() {}

    void Draw(DrawList& list, const Camera& camera) override;
    // Height of the level label over the object's place, before the object's scale (world units).
    float LabelHeight() const;

  protected:
    void Awake() override;
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
    GamePlayController* controller() const;
    DinoController* dinoControl() const;
};

}  // namespace zavrik
