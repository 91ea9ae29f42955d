#pragma once
// Things lying on the field that the player's dinosaur collects by touching them (coins, experience
// pickups), the short death and coin effects, and the coin icons that fly to the gold counter. The
// player's dinosaur decides what a touch does; these only show themselves and go back to their pools.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/ShowTimer.h"
#include "battle/data/GamePlayData.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace zavrik {

class NimbObjectPoolManager;

// A picture standing on the field at its object's place.
class FieldSprite : public Behaviour, public IDrawable {
  public:
    std::string sprite;
    float size = 1;  // world units
    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
};

// A coin: vanishes after `timeHide` seconds on the ground unless the player touches it first.
class GoldItem : public FieldSprite {
  public:
    ZAVRIK_CLONEABLE(GoldItem)
    NimbObjectPoolManager* poolManager = nullptr;
    float timeHide = 6;
    int32_t gold = 0;

    void SetGold(int32_t g) { gold = g; }
    // The player took it: the coin effect, one icon flying to the gold counter, back to the pool.
    // The gold itself is credited by the player's dinosaur.
    void GetGold();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    ShowTimer shown_;
};

// Experience lying on the field; 0 or less means a share of the level's need.
class ExpItem : public FieldSprite {
  public:
    ZAVRIK_CLONEABLE(ExpItem)
    double exp = 0;
    bool isMoving = false;

    // Flies from `vFrom` to `vTo` along a parabola over `time` seconds, growing to full size and
    // turning to `eulerTarget`; a move still running is cancelled first.
    void MoveParabolGlobal(Vec3 vFrom, Vec3 vTo, Vec3 eulerTarget, float time, std::function<void()> callback,
                           Ease moveType, float h);
    // The point of the parabola from `s` to `e` of height `h` at `v`.
    static Vec3 Parabola(Vec3 s, Vec3 e, float h, float v);

  protected:
    void OnDisable() override;

  private:
    // The flight under way, kept here so the tween's callbacks capture only `this` (no allocation).
    struct Flight {
        Vec3 start, end, startScale, startEuler, endEuler;
        float height = 0;
    } flight_;
    std::function<void()> onArrive_;
};

// A death or coin effect: shows for `timeHide` seconds, then goes back to its pool.
class FxDeadItem : public FieldSprite {
  public:
    ZAVRIK_CLONEABLE(FxDeadItem)
    NimbObjectPoolManager* manager = nullptr;
    float timeHide = 0.6f;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(DrawList& list, const Camera& camera) override;

  private:
    float age_ = 0;
    ShowTimer shown_;
};

// A bonus pickup: one authored object per kind, reused. It drifts (or falls) across the field; one
// the player lets pass becomes a stored-bonus button of the run screen.
class BonusItem : public FieldSprite {
  public:
    ZAVRIK_CLONEABLE(BonusItem)
    BonusType bonusType = BonusType::NONE;
    const DataBonusRate* dataBonus = nullptr;  // none while idle
    bool isDrop = false;

    // Places it at `posStart` and moves it to `posEnd` at BONUS_MOVE_SPEED.
    void Init(const DataBonusRate* data, Vec3 posStart, Vec3 posEnd, bool isDrop);
    void Clear();
};

// The gold counter the flying coins go to: the screen showing the player's gold registers itself
// with its world (world.Provide<IGoldCounter>) while it shows.
class IGoldCounter {
  public:
    virtual ~IGoldCounter() = default;
    // The centre of the counter's coin icon now, in screen pixels from the top-left.
    virtual Vec2 GoldIconScreenPoint() = 0;
    // The icon's height on screen in pixels (after GoldIconScreenPoint), 0 when unknown.
    virtual float GoldIconScreenSize() { return 0; }
};

// Coin icons flying in screen space to the gold counter, in real time (they fly while the game is
// paused). Each arrival plays "sfx_coinCollect".
class FlyItemController : public Behaviour, public IDrawable {
  public:
    struct FlyItem {
        bool active = false;
        Vec2 pos;  // screen pixels
        // The flight, kept here so the tweens' callbacks hold only the item (no allocation).
        Vec2 start, burst, target;
        std::function<void()> callback;
    };
    std::string sprite = "ui/coin";
    // The gold counter, screen pixels: taken from the world's IGoldCounter at every FlyGold, so it
    // follows the counter at any window size; the authored point serves while none shows.
    Vec2 transGold;
    float iconSize = 36;  // pixels; a share of the counter's icon while one shows
    static constexpr float kIconShareOfCounter = 0.6f;

    // One icon from `start` to `target` after `delay` seconds: a burst around the start unless
    // `ignoreRandom`, then the flight; `callback` runs on arrival.
    void Fly(Vec2 start, Vec2 target, float delay, bool ignoreRandom, std::function<void()> callback);
    // `number` icons from `posStart` to the gold counter (0.08 s apart up to ten, 0.04 s beyond).
    // `callback` runs once per arriving icon.
    void FlyGold(Vec2 posStart, int number, std::function<void()> callback);
    size_t FlyingCount() const;

    void Draw(DrawList& list, const Camera& camera) override;

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }

  private:
    FlyItem& GetFlyItem();
    std::vector<std::unique_ptr<FlyItem>> items_;
};

}  // namespace zavrik
