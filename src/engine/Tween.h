#pragma once
// The tween engine: moves, scales, rotates and fades objects, or drives a value, over time.
//
//   world.tweens().Move(obj, {0, 0, 5}, 0.5f).SetEase(Ease::OutBack).SetOnComplete([] { ... });
//   world.tweens().Value(obj, 0, 1, 1).SetOnUpdate([&](float v) { source->SetVolume(v); });
//   world.tweens().Cancel(obj);
//
// Tweens are stepped once per frame after the routines. A tween whose target object is destroyed
// ends silently. Callbacks may start or cancel tweens.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace zavrik {

class GameObject;

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InExpo,
    OutExpo,
    InOutExpo,
    OutBounce,
    OutElastic,
    Punch,  // out and back to the start, like a punch
};

// Applies `ease` to t in [0, 1].
float ApplyEase(Ease ease, float t);

enum class TweenKind : uint8_t { Move, LocalMove, Scale, Rotate, Value, Alpha, Delay };
enum class LoopType : uint8_t { Once, Restart, PingPong };

// Something whose alpha can be tweened (UI images, text, canvas groups).
class IAlphaTarget {
  public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

class TweenEngine;

// A handle to one tween with fluent setters. Stays safe after the tween ends (setters do nothing).
class TweenRef {
  public:
    TweenRef() = default;
    TweenRef(TweenEngine* e, uint32_t index, uint32_t gen) : engine_(e), index_(index), gen_(gen) {}

    TweenRef& SetEase(Ease ease);
    TweenRef& SetDelay(float seconds);
    // Restart loops: `count` cycles (-1 forever).
    TweenRef& SetLoopClamp(int count = -1);
    // Back-and-forth loops: `count` cycles, each there or back (-1 forever).
    TweenRef& SetLoopPingPong(int count = -1);
    // Runs in real time (goes on while the game is paused).
    TweenRef& SetIgnoreTimeScale(bool ignore = true);
    TweenRef& SetFrom(Vec3 from);
    TweenRef& SetFrom(float from);
    TweenRef& SetOnComplete(std::function<void()> fn);
    TweenRef& SetOnUpdate(std::function<void(float value)> fn);
    TweenRef& SetOnUpdateVec(std::function<void(Vec3 value)> fn);
    void Cancel();
    bool IsActive() const;
    uint64_t Id() const { return (uint64_t(gen_) << 32) | index_; }

  private:
    friend class TweenEngine;
    TweenEngine* engine_ = nullptr;
    uint32_t index_ = 0, gen_ = 0;
};

class TweenEngine {
  public:
    TweenRef Move(GameObject* target, Vec3 to, float duration);
    TweenRef MoveLocal(GameObject* target, Vec3 to, float duration);
    TweenRef Scale(GameObject* target, Vec3 to, float duration);
    // Local Euler angles.
    TweenRef Rotate(GameObject* target, Vec3 toEuler, float duration);
    // Drives a float from `from` to `to`; read it in SetOnUpdate. `target` may be null (then only
    // Cancel by id or CancelAll stops it).
    TweenRef Value(GameObject* target, float from, float to, float duration);
    // Fades the first IAlphaTarget component of `target`.
    TweenRef Alpha(GameObject* target, float to, float duration);
    // Calls SetOnComplete's function after `duration` (a timer that cancels with its target).
    TweenRef DelayedCall(GameObject* target, float duration, std::function<void()> fn);

    // Ends every tween of `target` at once, without completion callbacks.
    void Cancel(GameObject* target);
    void Cancel(uint64_t id);
    void CancelAll();
    void Pause(GameObject* target);
    void Resume(GameObject* target);
    bool IsTweening(GameObject* target) const;
    size_t ActiveCount() const { return active_; }

    // One frame: scaled and real elapsed seconds.
    void Update(float deltaTime, float unscaledDeltaTime);

  private:
    friend class TweenRef;
    struct Tween {
        uint32_t gen = 0;
        bool inUse = false;
        bool paused = false;
        bool unscaled = false;
        bool started = false;
        bool hasFrom = false;
        TweenKind kind = TweenKind::Value;
        Ease ease = Ease::Linear;
        LoopType loop = LoopType::Once;
        int loopsLeft = 0;  // -1 forever
        bool reversed = false;
        GameObject* target = nullptr;
        Ref<Object> targetRef;  // tells when the target is gone
        IAlphaTarget* alpha = nullptr;
        Ref<Object> alphaRef;  // tells when the faded component is gone
        Vec3 from{}, to{};
        float duration = 0, delay = 0, elapsed = 0;
        std::function<void()> onComplete;
        std::function<void(float)> onUpdate;
        std::function<void(Vec3)> onUpdateVec;
    };

    TweenRef Add(TweenKind kind, GameObject* target, Vec3 to, float duration);
    Tween* Get(uint32_t index, uint32_t gen);
    const Tween* Get(uint32_t index, uint32_t gen) const;
    void Free(uint32_t index);
    Vec3 Current(const Tween& t) const;
    // Sets the target's value; false when a callback cancelled the tween.
    bool Apply(uint32_t index, float eased);

    std::vector<Tween> tweens_;
    std::vector<uint32_t> free_;
    size_t active_ = 0;
};

}  // namespace zavrik
