#pragma once
// The node tree: GameObjects with a Transform, owning their children and their Behaviours.
//
// Lifecycle of a Behaviour (pinned by tests/engine/LifecycleTest.cpp):
//   Awake      once, when the behaviour is added to an object that is active in the hierarchy, or
//              else the first time its object becomes active. Parents are woken before children.
//   OnEnable   after Awake and every time the behaviour becomes enabled while its object is active
//              in the hierarchy (parent-first).
//   Start      once, before the behaviour's first Update, at the start of the next frame step (or of
//              the current one when added before the step begins). Only for enabled, active ones.
//   Update     every frame while enabled and active; LateUpdate after every Update of the frame.
//   OnDisable  when the behaviour is disabled, its object leaves the active hierarchy, or it is
//              destroyed while enabled (parent-first). Leaving the active hierarchy or being destroyed
//              stops its routines at that moment; being disabled alone does not.
//   OnDestroy  once, for behaviours that were woken, children first, when a destruction is carried
//              out. Destroy() is deferred to the end of the frame; the object reads as alive until then.
//   OnApplicationPause(paused) / OnApplicationQuit  broadcast to every living behaviour.
//   OnTriggerEnter(other)  from the contact world after its step, on both sides.
//
// Adding, reparenting and destroying during a frame is safe: the frame walks a flat list of
// behaviours, new ones join it at the next Start phase and destroyed ones leave it at the frame's end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace zavrik {

class GameObject;
class World;
class Collider;
struct Time;
class RoutineRecord;
class Routine;

using CloneMap = std::unordered_map<const Object*, Object*>;

class Behaviour : public Object {
  public:
    Behaviour() = default;
    // Copies carry the authored fields only; the copy belongs to no object until attached.
    Behaviour(const Behaviour& o) : Object(o), enabled_(o.enabled_) {}
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    GameObject* gameObject() const { return gameObject_; }
    World& world() const { return *world_; }
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this behaviour; it runs at once up to its first wait. Returns an id
    // for StopCoroutine, or 0 when the routine finished at once or this behaviour is inactive
    // (then it is not run at all, and an error is logged).
    uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();
    size_t RunningRoutineCount() const;

    // Copy support for GameObject::Instantiate. Behaviours that can be copied override this (most do
    // it with `ZAVRIK_CLONEABLE(Type)`); the default cannot be copied and returns nullptr.
    virtual std::unique_ptr<Behaviour> CloneBehaviour() const { return nullptr; }
    // After a whole hierarchy is copied: turn references to originals into references to copies.
    virtual void OnCloned(const CloneMap& /*originalToCopy*/) {}

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}

  private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    World* world_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyQueued_ = false;
    int32_t listIndex_ = -1;  // place in the world's behaviour list
    std::vector<RoutineRecord*> routines_;
};

#define ZAVRIK_CLONEABLE(Type)                                             \
    std::unique_ptr<::zavrik::Behaviour> CloneBehaviour() const override { \
        return std::make_unique<Type>(*this);                              \
    }

// Position, rotation (Euler degrees) and scale relative to the parent.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    // World space (through every parent).
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    GameObject* gameObject() const { return owner_; }
    GameObject* parent() const;

  private:
    GameObject* owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
};

class GameObject : public Object {
  public:
    // Objects are made by World::CreateObject / GameObject::Create and owned by their parent (or the
    // world, for roots). Never delete one yourself: call Destroy.
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new active object under `parent` (a root of the current world when null).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A copy of `original` with its whole subtree and every copyable behaviour, under `parent`.
    // Awake/OnEnable run for the copy when it ends up active in the hierarchy.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Destruction at the end of the frame (children and behaviours with it).
    static void Destroy(GameObject* obj);
    static void Destroy(Behaviour* behaviour);

    std::string name;
    std::string tag;
    int32_t layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    // Activity.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool IsDestroyQueued() const { return destroyQueued_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Moves this object under `newParent` (null: a root). With `worldPositionStays` the world
    // position is kept, otherwise the local values are.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // The descendant at a "/"-separated path of child names, or null.
    GameObject* Find(std::string_view path) const;
    // This object or the first descendant with the name (depth first), or null.
    GameObject* FindDeep(std::string_view childName) const;
    bool IsChildOf(const GameObject* ancestor) const;

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "components derive from Behaviour");
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        Attach(std::move(b));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& b : behaviours_)
            if (!b->destroyQueued_)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& b : behaviours_)
            if (!b->destroyQueued_)
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  private:
    friend class World;
    friend class Behaviour;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto& c : children_) c->CollectInChildren(out, includeInactive);
    }

    void Attach(std::unique_ptr<Behaviour> b);
    // Recomputes activeInHierarchy for this subtree and fires Awake/OnEnable/OnDisable.
    void RefreshActive(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();
    static GameObject* CloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                                 std::vector<std::pair<GameObject*, const GameObject*>>& made);

    World* world_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool persistent_ = false;  // survives scene unloads (roots only)
};

}  // namespace zavrik
