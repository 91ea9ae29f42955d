/*
 * Turns controller JSON into sorted, checked clip data and plays it on a tree of UI objects. Load
 * parses a file once per world and shares the read-only result between animators, each of which
 * keeps just its own state name, time and playing flag. A trigger or an enable leads to Begin,
 * which poses the first frame; Update then moves the time on until the clip's duration. Both write
 * the pose with Apply before they call FireEvents, so receivers see the objects already in place,
 * and both must allow for a receiver that starts another clip or destroys the animator.
 */
#include "ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace zavrik {

// The table is built on the first call. An unknown name leaves `out` untouched, and ReadController
// rejects the whole controller for it.
bool ParseEase(const std::string& n, Ease& out) {
    static const std::unordered_map<std::string, Ease> names = {
        {"Linear", Ease::Linear},       {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},     {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},   {"InOutCubic", Ease::InOutCubic},
        {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack}, {"InExpo", Ease::InExpo},
        {"OutExpo", Ease::OutExpo},     {"InOutExpo", Ease::InOutExpo},
        {"OutBounce", Ease::OutBounce}, {"OutElastic", Ease::OutElastic},
        {"Punch", Ease::Punch}};
    auto it = names.find(n);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// Holds the first value before the first key and the last value after the last; a track with no
// keys gives 0. Needs keys sorted by time, since the ends are taken as the time bounds.
float AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            // The ease shapes each span between two keys, not the track as a whole. With keys (0,
            // 0.8) and (0.3, 1), t = 0.15 gives u = 0.5, which is 0.9 with a linear ease.
            float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            return v0 + (v1 - v0) * ApplyEase(ease, u);
        }
    return keys.back().second;
}

namespace {

// Parse without the guard against members of the wrong type (json::value throws on those).
std::optional<AnimatorControllerData> ReadController(const std::string& text, std::string& error) {
    using nlohmann::json;
    // The last argument turns exceptions off for syntax errors: broken text comes back as a
    // discarded value. Members of the wrong type still throw later, and Parse catches those.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    AnimatorControllerData out;
    if (auto d = j.find("default"); d != j.end()) {
        if (!d->is_string()) {
            error = "\"default\" must name a state";
            return std::nullopt;
        }
        out.defaultState = d->get<std::string>();
    }
    auto states = j.find("states");
    if (states == j.end() || !states->is_object()) {
        error = "no \"states\" object";
        return std::nullopt;
    }
    for (auto& [name, s] : states->items()) {
        if (!s.is_object()) {
            error = "state '" + name + "' is not an object";
            return std::nullopt;
        }
        AnimationClipData clip;
        clip.name = name;
        clip.duration = s.value("duration", 0.0f);
        // JSON numbers are read as doubles, so one such as 1e39 does not fit a float. A duration
        // that is not finite would let the clip run without ever reaching its end.
        if (!std::isfinite(clip.duration)) {
            error = "state '" + name + "': duration out of range";
            return std::nullopt;
        }
        if (auto tr = s.find("tracks"); tr != s.end() && tr->is_array())
            for (auto& t : *tr) {
                AnimationTrack track;
                track.target = t.value("target", "");
                track.property = t.value("property", "");
                std::string ease = t.value("ease", "Linear");
                if (!ParseEase(ease, track.ease)) {
                    error = "state '" + name + "': unknown ease '" + ease + "'";
                    return std::nullopt;
                }
                if (auto k = t.find("keys"); k != t.end() && k->is_array())
                    for (auto& kv : *k) {
                        if (!kv.is_array() || kv.size() != 2 || !kv[0].is_number() || !kv[1].is_number()) {
                            error = "state '" + name + "': a key is not [time, value]";
                            return std::nullopt;
                        }
                        track.keys.emplace_back(kv[0].get<float>(), kv[1].get<float>());
                        if (!std::isfinite(track.keys.back().first) ||
                            !std::isfinite(track.keys.back().second)) {
                            error = "state '" + name + "': a key is out of range";
                            return std::nullopt;
                        }
                    }
                // Evaluate relies on this order, so the file may list its keys in any order.
                std::sort(track.keys.begin(), track.keys.end(),
                          [](auto& a, auto& b) { return a.first < b.first; });
                clip.tracks.push_back(std::move(track));
            }
        if (auto ev = s.find("events"); ev != s.end() && ev->is_array())
            for (auto& e : *ev) {
                if (!e.is_object() || !e.contains("function")) {
                    error = "state '" + name + "': an event has no \"function\"";
                    return std::nullopt;
                }
                // An event without a time fires at the end of the clip. Update never moves past
                // the duration, so an event set later than that is not reached.
                clip.events.emplace_back(e.value("time", clip.duration), e.value("function", ""));
                if (!std::isfinite(clip.events.back().first)) {
                    error = "state '" + name + "': an event time is out of range";
                    return std::nullopt;
                }
            }
        // FireEvents walks the list from front to back, so this makes events that fall within one
        // frame run in time order.
        std::sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.first < b.first; });
        out.states[name] = std::move(clip);
    }
    // Checked once all states are read. An empty or absent default is allowed and means that
    // enabling plays nothing by itself.
    if (!out.defaultState.empty() && !out.states.count(out.defaultState)) {
        error = "default state '" + out.defaultState + "' does not exist";
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<AnimatorControllerData> AnimatorControllerData::Parse(const std::string& text,
                                                                    std::string& error) {
    // Type errors from anywhere in ReadController end up here, so a malformed controller gives an
    // error text and no partial result.
    try {
        return ReadController(text, error);
    } catch (const nlohmann::json::exception& e) {
        // A member of the wrong type: "[json.exception.type_error.302] type must be number, ...".
        std::string what = e.what();
        // Cuts the library's tag and keeps the readable part, here "type must be number, ...". A
        // message without "] " is kept whole.
        size_t tagEnd = what.find("] ");
        error = tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
        return std::nullopt;
    }
}

namespace {
// Parsed controllers of one world, by file.
struct ControllerCache {
    // The key is the resolved file, not the requested name. The data is const because animators
    // share it; an entry stays usable for an animator that holds it even if the cache goes first.
    std::unordered_map<std::string, std::shared_ptr<const AnimatorControllerData>> files;
    static std::unique_ptr<ControllerCache> CreateDefault(World&) {
        return std::make_unique<ControllerCache>();
    }
};
}  // namespace

// Resolves the name first, then looks in the cache, so a repeated load does not read or parse the
// file again. Without a current world it returns null and logs nothing.
std::shared_ptr<const AnimatorControllerData> AnimatorControllerData::Load(const std::string& name) {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    auto& cache = w->Get<ControllerCache>().files;
    std::string path = "UI/Anims/" + name;
    auto file = w->resources().Resolve(path, {".json"});
    if (!file) {
        log::Error("Animator controller '{}' not found", name);
        return nullptr;
    }
    if (auto it = cache.find(*file); it != cache.end()) return it->second;
    auto text = w->resources().LoadText(path);
    std::string error;
    auto parsed = text ? Parse(*text, error) : std::nullopt;
    // Failures are not cached: the next call tries the file again and logs again. `text` tells an
    // unreadable file from one that was read but did not parse.
    if (!parsed) {
        log::Error("Animator controller '{}': {}", name, text ? error : std::string("cannot be read"));
        return nullptr;
    }
    auto data = std::make_shared<const AnimatorControllerData>(std::move(*parsed));
    cache[*file] = data;
    return data;
}

// Loads on first use and then keeps the result, so changing `controller` afterwards has no effect.
// Data given through SetControllerData takes precedence over the name. The returned pointer is
// owned by `data_`.
const AnimatorControllerData* Animator::data() {
    if (!data_ && !controller.empty()) data_ = AnimatorControllerData::Load(controller);
    return data_.get();
}

bool Animator::HasState(const std::string& name) {
    const AnimatorControllerData* d = data();
    return d && d->states.count(name);
}

// While inactive only the latest trigger is remembered; a second call replaces the first. OnEnable
// plays it.
void Animator::SetTrigger(const std::string& trigger) {
    if (isActiveAndEnabled())
        Begin(trigger);
    else
        pendingTrigger_ = trigger;
}

// Drops a trigger that is still waiting. A clip that has already begun plays on.
void Animator::ResetTrigger(const std::string& trigger) {
    if (pendingTrigger_ == trigger) pendingTrigger_.clear();
}

// The copied reference still points at the original's content. If that object was cloned too, it
// is swapped for its clone; a target outside the cloned tree is not in the map and stays shared.
void Animator::OnCloned(const CloneMap& map) {
    GameObject* t = contentTarget.Get();
    if (!t) return;
    auto it = map.find(static_cast<const Object*>(t));
    if (it != map.end()) contentTarget = Ref<GameObject>(dynamic_cast<GameObject*>(it->second));
}

void Animator::OnEnable() {
    if (!pendingTrigger_.empty()) {
        // Taken out and cleared before Begin, because an event at time 0 may set a new trigger,
        // which clearing afterwards would lose.
        std::string t = std::move(pendingTrigger_);
        pendingTrigger_.clear();
        // A waiting trigger replaces the default state for this enable, even when Begin finds no
        // state of that name.
        Begin(t);
    } else if (const AnimatorControllerData* d = data(); d && !d->defaultState.empty()) {
        Begin(d->defaultState);
    }
}

void Animator::OnDisable() {
    // The state name and time stay readable, but enabling again does not resume the clip: it
    // starts the waiting trigger or the default state, or leaves the pose as it is.
    playing_ = false;
}

// Switches at once, with no blending, and restarts the state if it is already playing. An unknown
// name is logged and leaves the current clip running.
void Animator::Begin(const std::string& state) {
    const AnimatorControllerData* d = data();
    if (!d) return;
    auto it = d->states.find(state);
    if (it == d->states.end()) {
        log::Warn("Animator '{}' on '{}' has no state '{}'", controller, gameObject()->name, state);
        return;
    }
    // The fields are set before any event fires, so that a receiver which begins another state has
    // the last word.
    state_ = state;
    stateTime_ = 0;
    playing_ = true;
    Apply(it->second, 0);
    // Includes the start, which the later updates leave out. A clip of zero duration fires its
    // events at time 0 here and stops at the next update.
    FireEvents(it->second, 0, 0, true);
}

void Animator::Update() {
    if (!playing_) return;
    const AnimatorControllerData* d = data();
    if (!d) return;
    auto it = d->states.find(state_);
    if (it == d->states.end()) return;
    const AnimationClipData& clip = it->second;
    // A negative speed counts as 0, so time never runs backwards. At speed 2 a frame of 0.016 s
    // moves the clip by 0.032 s.
    float dt = (unscaledTime ? time().unscaledDeltaTime : time().deltaTime) * std::max(speed, 0.0f);
    float from = stateTime_;
    // Stops exactly on the duration, so the last pose is shown however long the frame was.
    stateTime_ = std::min(clip.duration, stateTime_ + dt);
    Apply(clip, stateTime_);
    // Cleared before the events fire. A receiver of the closing event may begin the next clip, and
    // clearing the flag afterwards would stop that one.
    if (stateTime_ >= clip.duration) playing_ = false;
    FireEvents(clip, from, stateTime_, false);
}

// Calls the receivers for events in the window from `from`, left out unless `includeFrom`, to
// `to`, included. Consecutive frames share just that border, so an event at 0.3 fires in the frame
// from 0.28 to 0.3 and not again in the next.
void Animator::FireEvents(const AnimationClipData& clip, float from, float to, bool includeFrom) {
    // Receivers may destroy this animator or change its state, so its identity, state and time are
    // noted to compare with after each event.
    Ref<Behaviour> self(this);
    const std::string state = state_;
    const float startedAt = stateTime_;
    for (auto& [t, fn] : clip.events) {
        bool inside = includeFrom ? (t <= to) : (t > from && t <= to);
        if (!inside) continue;
        // Receivers on this object; an event may switch this animator to another state or
        // deactivate the whole object, which ends this clip's events.
        std::vector<Ref<Behaviour>> receivers;
        // Collected before any call, since a receiver may add or remove behaviours and upset a
        // walk of the live list. The references let one destroyed by an earlier receiver be
        // skipped.
        for (auto& b : gameObject()->behaviours())
            if (dynamic_cast<IAnimationEventReceiver*>(b.get())) receivers.emplace_back(b.get());
        for (auto& r : receivers)
            if (Behaviour* b = r.Get()) dynamic_cast<IAnimationEventReceiver*>(b)->OnAnimationEvent(fn);
        // `self` is tested first because the members cannot be read once the animator is gone. The
        // time is compared as well, so that a restart of the same state partway through is
        // noticed.
        if (!self || state_ != state || stateTime_ != startedAt) return;
    }
}

// Writes every track's value at time `t`. Tracks run in file order, so when two drive the same
// property of one object the later one wins. An unknown property changes nothing.
void Animator::Apply(const AnimationClipData& clip, float t) {
    for (const AnimationTrack& track : clip.tracks) {
        GameObject* target = nullptr;
        if (track.target == "@content")
            target = contentTarget.Get();
        else if (track.target.empty())
            target = gameObject();
        else
            target = gameObject()->Find(track.target);
        if (!target) continue;
        float v = track.Evaluate(t);
        Transform& tr = target->transform();
        const std::string& p = track.property;
        // Each position branch writes one axis and reads the other back, so separate tracks can
        // drive x and y together.
        if (p == "posX") {
            Vec3 lp = tr.localPosition();
            tr.SetLocalPosition({v, lp.y, lp.z});
        } else if (p == "posY") {
            Vec3 lp = tr.localPosition();
            tr.SetLocalPosition({lp.x, v, lp.z});
        } else if (p == "anchoredX" || p == "anchoredY") {
            RectTransform* rt = EnsureRect(target);
            Vec2 ap = rt->anchoredPosition();
            rt->SetAnchoredPosition(p == "anchoredX" ? Vec2{v, ap.y} : Vec2{ap.x, v});
        } else if (p == "scale") {
            Vec3 s = tr.localScale();
            tr.SetLocalScale({v, v, s.z});
        } else if (p == "rotZ") {
            Vec3 e = tr.localEulerAngles();
            tr.SetLocalEulerAngles({e.x, e.y, v});
        } else if (p == "alpha") {
            // A CanvasGroup fades everything below the target. Without one only the first
            // behaviour that takes an alpha changes, and children keep theirs.
            if (auto* g = target->GetComponent<CanvasGroup>())
                g->alpha = v;
            else
                for (auto& b : target->behaviours())
                    if (auto* a = dynamic_cast<IAlphaTarget*>(b.get())) {
                        a->SetAlpha(v);
                        break;
                    }
        }
    }
}

}  // namespace zavrik
