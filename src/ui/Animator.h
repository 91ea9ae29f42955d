#pragma once
// A small animation state machine: named triggers play clips loaded from data
// (`assets/ui/anims/<controller>.json`), and a clip's events call a named function on the
// behaviours of the animator's object (the layer's completion operations).
//
// Clip data:
//   { "states": { "Open": { "duration": 0.3,
//        "tracks": [ { "target": "@content", "property": "scale", "ease": "OutBack",
//                      "keys": [[0, 0.8], [0.3, 1]] } ],
//        "events": [ { "time": 0.3, "function": "OnLayerOpenDone" } ] } } }
// A trigger plays the state of the same name from its start; an optional "default": "<state>" is
// played whenever the animator is enabled with no trigger waiting (a pose such as "parked off screen").
// `target` is a path of child names below the animator's object ("" is the object itself, "@content" is
// `contentTarget`); a missing target skips its track but the clip still runs to its end and fires its events.
// Properties: "posX", "posY" (local position), "anchoredX", "anchoredY", "scale" (uniform x and y), "rotZ",
// "alpha" (the target's CanvasGroup, else its first alpha target). Values hold once the clip ends.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace zavrik {

// Receives animation events by function name.
class IAnimationEventReceiver {
  public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& function) = 0;
};

struct AnimationTrack {
    std::string target;
    std::string property;
    Ease ease = Ease::Linear;
    std::vector<std::pair<float, float>> keys;  // (time, value), times ascending
    float Evaluate(float t) const;
};

struct AnimationClipData {
    std::string name;
    float duration = 0;
    std::vector<AnimationTrack> tracks;
    std::vector<std::pair<float, std::string>> events;  // (time, function), times ascending
};

struct AnimatorControllerData {
    std::map<std::string, AnimationClipData> states;
    std::string defaultState;
    // Parses controller JSON; on error returns none and sets `error`.
    static std::optional<AnimatorControllerData> Parse(const std::string& json, std::string& error);
    // The controller named `name`, loaded once from "UI/Anims/<name>" of the current world's
    // resources; null (and an error in the log) when it is missing or malformed.
    static std::shared_ptr<const AnimatorControllerData> Load(const std::string& name);
};

// Ease by name ("Linear", "OutBack", "InOutSine", ...); false for an unknown name.
bool ParseEase(const std::string& name, Ease& out);

class Animator : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Animator)
    Animator() = default;
    Animator(const Animator& o)
        : Behaviour(o),
          controller(o.controller),
          unscaledTime(o.unscaledTime),
          speed(o.speed),
          contentTarget(o.contentTarget),
          data_(o.data_) {}

    // Controller name (see AnimatorControllerData::Load); loaded when first needed.
    std::string controller;
    // Play in real time (screens animate while the game is paused).
    bool unscaledTime = true;
    // Playback rate: 2 plays every clip in half its time, 0 holds the current pose.
    float speed = 1;
    // What "@content" tracks animate.
    Ref<GameObject> contentTarget;

    // Plays the state named `trigger` from its start (now when active, else when next enabled).
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool HasState(const std::string& name);
    // The state playing or last played ("" before any).
    const std::string& currentState() const { return state_; }
    bool isPlaying() const { return playing_; }
    float stateTime() const { return stateTime_; }
    // Uses `data` instead of loading `controller` (tests, generated clips).
    void SetControllerData(std::shared_ptr<const AnimatorControllerData> data) { data_ = std::move(data); }

    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    const AnimatorControllerData* data();
    void Begin(const std::string& state);
    void Apply(const AnimationClipData& clip, float t);
    void FireEvents(const AnimationClipData& clip, float from, float to, bool includeFrom);

    std::shared_ptr<const AnimatorControllerData> data_;
    std::string pendingTrigger_;
    std::string state_;
    float stateTime_ = 0;
    bool playing_ = false;
};

}  // namespace zavrik
