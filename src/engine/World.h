#pragma once
// One world: the scene's objects and the services every behaviour reaches through it (clocks,
// routines, tweens, the event bus, random numbers, input, resources, the platform backends).
//
// A frame (Step):
//   1. clocks advance; input takes the queued pointer events
//   2. pre-update hooks (HTTP polling, the contact world and its trigger callbacks)
//   3. Start for behaviours that have not started
//   4. Update
//   5. routines whose wait is over
//   6. tweens
//   7. LateUpdate
//   8. post-update hooks (building the draw list, drawing)
//   9. end-of-frame routines
//  10. queued destructions are carried out
//
// Services: a world holds every service its behaviours use (preferences, wall clock, HTTP client, data
// folder, sprite look-up, analytics, language, the single-instance behaviours) in one registry, reached
// one way: `world.Get<T>()` (made from T::CreateDefault(World&) when T has one and none was added, so a
// bare test world works) or `world.Find<T>()` (null when absent). A service is either owned by the world
// (Add/Emplace; destroyed after the scene, last added first) or a behaviour that registers itself while
// it lives (Provide/Withdraw).
//
// The current world (World::Current()) is the one whose frame (Step) or teardown is running, else the
// live world made last: the `Instance` accessors and static facades reach their world through
// it, so two worlds stepped in turn each reach their own. Worlds may be destroyed in any order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace zavrik {

class IRenderer;
class IAudioDevice;
class IHaptics;
class DrawList;
class ContactWorld;

// The platform services a world runs with; any may be null (headless tests).
struct PlatformServices {
    IRenderer* renderer = nullptr;
    IAudioDevice* audio = nullptr;
    IHaptics* haptics = nullptr;
    std::function<void(const std::string& url)> openUrl;
};

// Something that adds itself to the frame's draw list (sprites, models, UI canvases).
class IDrawable {
  public:
    virtual ~IDrawable() = default;
    virtual void Draw(DrawList& list, const Camera& camera) = 0;
};

class World {
  public:
    explicit World(uint64_t seed = 0x5eed);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; asserts when there is none.
    static World& Current();
    static World* CurrentOrNull();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    EventBus& events() { return events_; }
    TweenEngine& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return resources_; }
    Camera& camera() { return camera_; }
    PlatformServices& platform() { return platform_; }
    // The trigger-contact world (made on first use).
    ContactWorld& contacts();

    // A new active root object (or child of `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Keeps a root object alive through UnloadScene (process-wide services).
    void DontDestroyOnLoad(GameObject* obj);
    // Destroys every root that is not kept (at the end of the current frame, or now when no frame
    // is running).
    void UnloadScene();
    // The first object (depth first) with the name, or null.
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // One frame of `dt` real seconds.
    void Step(float dt);
    bool InFrame() const { return inFrame_; }

    // Hooks around the frame; the returned id removes them.
    enum class Phase { PreUpdate, PostUpdate };
    int AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Drawables register while enabled.
    void AddDrawable(IDrawable* d);
    void RemoveDrawable(IDrawable* d);
    // Asks every drawable to add itself to `list` (not sorted).
    void BuildDrawList(DrawList& list);

    // Application events, broadcast to every living behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // ---- services ----
    // The service of type T, or null.
    template <typename T>
    T* Find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The service of type T; made from T::CreateDefault(World&) on first use when T has one, otherwise
    // its absence is a set-up fault and stops the process with a message naming the service.
    template <typename T>
    T& Get() {
        if (T* t = Find<T>()) return *t;
        if constexpr (requires(World & w) { T::CreateDefault(w); }) {
            return Add<T>(T::CreateDefault(*this));
        } else {
            MissingService(typeid(T).name());
        }
    }
    // Hands `service` to the world, which destroys it after the scene (last added first). Replaces an
    // earlier service of the same type. Returns the service.
    template <typename T>
    T& Add(std::unique_ptr<T> service) {
        T* raw = service.get();
        owned_.push_back(
            OwnedService{std::type_index(typeid(T)), raw, [](void* p) { delete static_cast<T*>(p); }});
        service.release();
        services_[std::type_index(typeid(T))] = raw;
        return *raw;
    }
    template <typename T, typename... Args>
    T& Emplace(Args&&... args) {
        return Add<T>(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Registers `service` without owning it (a behaviour, or an object of the test); it must Withdraw
    // before it dies.
    template <typename T>
    void Provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    // Forgets `service` if it is the registered T.
    template <typename T>
    void Withdraw(T* service) {
        WithdrawAddress(typeid(T), service);
    }
    void WithdrawAddress(const std::type_info& type, const void* service) {
        auto it = services_.find(std::type_index(type));
        if (it != services_.end() && it->second == service) services_.erase(it);
    }

    size_t BehaviourCount() const { return liveBehaviours_; }

  private:
    friend class GameObject;
    friend class Behaviour;

    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void QueueStart(Behaviour* b);
    void QueueDestroy(GameObject* g);
    void QueueDestroy(Behaviour* b);
    void ProcessDestroys();
    void DestroyNow(GameObject* g);
    void DestroyNow(Behaviour* b);
    void CompactBehaviours();
    [[noreturn]] static void MissingService(const char* typeName);
    void DestroyServices();

    Time time_;
    Random random_;
    Input input_;
    EventBus events_;
    TweenEngine tweens_;
    RoutineScheduler routines_;
    Resources resources_;
    Camera camera_;
    PlatformServices platform_;
    std::unique_ptr<ContactWorld> contacts_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Behaviour*> behaviours_;  // every registered behaviour, holes are null
    size_t liveBehaviours_ = 0;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Behaviour>> destroyBehaviours_;
    // Scratch stacks of the activation and destruction walks, kept for their memory; a nested walk
    // works above its caller's part and leaves it as it was.
    std::vector<Ref<Behaviour>> activationBehaviours_;
    std::vector<Ref<GameObject>> activationObjects_;
    std::vector<IDrawable*> drawables_;
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::unordered_map<std::type_index, void*> services_;
    struct OwnedService {
        std::type_index type;
        void* ptr;
        void (*destroy)(void*);
    };
    std::vector<OwnedService> owned_;  // in the order they were added
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

}  // namespace zavrik
