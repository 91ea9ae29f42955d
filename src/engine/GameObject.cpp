/*
 * Runs the object tree and the life of the behaviours on it. Attach, SetEnabled and RefreshActive
 * share the flags awoken_, onEnableCalled_ and started_, so that Awake runs once, OnEnable and
 * OnDisable alternate, and the start is queued in the world. activeInHierarchy_ is a cached result
 * that RefreshActive carries down the tree after a change of activity or parent. Hooks may change
 * or destroy objects, so the walks hold Refs and test them again. Instantiate builds a sleeping
 * copy first and wakes it at the end.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

// ---- Behaviour ----

Behaviour::~Behaviour() {
    StopAllCoroutines();
    if (world_ && listIndex_ >= 0) world_->Unregister(this);
}

const Time& Behaviour::time() const {
    return world_->time();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy_;
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While the object is inactive or Awake has not run, only the flag changes; Attach or
    // RefreshActive reads it later and calls OnEnable then.
    if (!gameObject_ || !gameObject_->activeInHierarchy_ || !awoken_) return;
    if (enabled && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
        if (!started_) world_->QueueStart(this);
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

// Returns 0 when no routine was started. The enabled flag is not asked: a disabled behaviour on an
// active object can still run routines.
uint64_t Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy_ || destroyQueued_) {
        log::Error("Coroutine couldn't be started because the game object '{}' is inactive",
                   gameObject_ ? gameObject_->name : std::string("?"));
        return 0;
    }
    RoutineRecord* r = world_->routines().Start(this, std::move(routine));
    return r ? r->id : 0;
}

void Behaviour::StopCoroutine(uint64_t id) {
    for (RoutineRecord* r : routines_)
        if (r->id == id) {
            world_->routines().Stop(r);
            return;
        }
}

void Behaviour::StopAllCoroutines() {
    // The test also keeps a behaviour without routines from touching world_, which is null before
    // Attach.
    if (!routines_.empty()) world_->routines().StopAll(*this);
}

size_t Behaviour::RunningRoutineCount() const {
    // Stopped records can still be in the list, so its size would count too many.
    return size_t(
        std::count_if(routines_.begin(), routines_.end(), [](RoutineRecord* r) { return !r->stopped; }));
}

// ---- Transform ----

GameObject* Transform::parent() const {
    return owner_->parent();
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = Mat4::TRS(localPosition_, localEuler_, localScale_);
    for (GameObject* p = owner_->parent(); p; p = p->parent()) {
        const Transform& t = p->transform();
        // Each ancestor goes on the left, so a point passes through the object's own transform
        // first and the root's last.
        m = Mat4::TRS(t.localPosition_, t.localEuler_, t.localScale_) * m;
    }
    return m;
}

Vec3 Transform::position() const {
    GameObject* p = owner_->parent();
    if (!p) return localPosition_;
    // The local position is given in the parent's space, so the parent's matrix applies, not this
    // object's own.
    return p->transform().localToWorldMatrix().MultiplyPoint(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
    GameObject* p = owner_->parent();
    localPosition_ = p ? p->transform().worldToLocalMatrix().MultiplyPoint(world) : world;
}

// Multiplies the scales axis by axis and leaves rotation out: a scale of 3 under a parent of 2
// gives 6.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) s = Vec3::Scale(s, p->transform().localScale_);
    return s;
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(this) {}

GameObject::~GameObject() {
    // Children go first, then our behaviours (their destructors stop routines and unregister).
    children_.clear();
    behaviours_.clear();
}

GameObject* GameObject::Create(std::string n, GameObject* parent) {
    World& w = parent ? parent->world() : World::Current();
    return w.CreateObject(std::move(n), parent);
}

void GameObject::Attach(std::unique_ptr<Behaviour> bp) {
    Behaviour* b = bp.get();
    // The links are set before Register and the hooks, because Awake may already use the object or
    // the world.
    b->gameObject_ = this;
    b->world_ = world_;
    behaviours_.push_back(std::move(bp));
    world_->Register(b);
    // On an inactive object, Awake waits for the first activation in RefreshActive.
    if (!activeInHierarchy_) return;
    Ref<Behaviour> ref(b);
    // Set before the call: if Awake switches the object off and on, the nested RefreshActive must
    // not call Awake again.
    b->awoken_ = true;
    b->Awake();
    // Awake may have destroyed or disabled the behaviour, or a nested activation may have called
    // OnEnable already.
    if (ref && b->enabled_ && activeInHierarchy_ && !b->onEnableCalled_) {
        b->onEnableCalled_ = true;
        b->OnEnable();
        if (ref && !b->started_) world_->QueueStart(b);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent this finds no change, and the new flag takes effect when the parent
    // wakes.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyQueued_;
    // The children depend on this result alone, besides their own flags, so an unchanged result
    // ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // A hook may destroy this object, so self is tested before its members are used again, and the
    // world is kept in a local.
    Ref<GameObject> self(this);
    World& w = *world_;
    // Callbacks may add behaviours or children; walk what exists now, checking each is still here.
    // The lists go on the world's scratch stacks: a callback that switches objects itself walks them
    // above this part, and leaves the stacks as it found them.
    auto& bs = w.activationBehaviours_;
    // Nested walks push above this base and shrink back to it. If an outer walk holds items 0..2,
    // an inner one starts at 3.
    const size_t bBase = bs.size();
    for (auto& b : behaviours_) bs.emplace_back(b.get());
    const size_t bEnd = bs.size();
    for (size_t i = bBase; i < bEnd; ++i) {
        // By index: a callback may grow the stack and move its items.
        auto alive = [&] { return bs[i].Get() != nullptr; };
        Behaviour* b = bs[i].Get();
        if (!b || b->destroyQueued_) continue;
        if (now) {
            // The nested call has already disabled what was awake, so the remaining behaviours
            // stay as they are.
            if (!activeInHierarchy_) break;  // a callback deactivated us again
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            // alive() comes first: the object owns its behaviours, so a living one means that
            // activeInHierarchy_ can still be read.
            if (alive() && b->enabled_ && !b->onEnableCalled_ && activeInHierarchy_) {
                b->onEnableCalled_ = true;
                b->OnEnable();
                if (alive() && !b->started_) w.QueueStart(b);
            }
        } else {
            if (b->onEnableCalled_) {
                b->onEnableCalled_ = false;
                b->OnDisable();
            }
            // Runs for disabled behaviours too, since their routines may be active. Stopped
            // routines do not resume with the object; OnEnable has to start them again.
            if (alive()) b->StopAllCoroutines();
        }
    }
    bs.resize(bBase);
    if (!self) return;
    auto& kids = w.activationObjects_;
    const size_t kBase = kids.size();
    for (auto& c : children_) kids.emplace_back(c.get());
    const size_t kEnd = kids.size();
    // A child that a hook moved elsewhere was refreshed by SetParent. The current flag is passed
    // rather than `now`, because a hook may have switched this object in between.
    for (size_t i = kBase; i < kEnd; ++i)
        if (GameObject* c = kids[i].Get(); c && c->parent_ == this) c->RefreshActive(activeInHierarchy_);
    kids.resize(kBase);
}

// Hands the only ownership to the caller: until the result is put in another list, dropping it
// destroys the object and everything below it.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    assert(it != list.end() && "object missing from its parent's list");
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle of owners would hang loose from the roots, with nothing left to free it.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", name, newParent->name);
        return;
    }
    if (newParent && newParent->world_ != world_) {
        log::Error("SetParent: '{}' and '{}' live in different worlds", name, newParent->name);
        return;
    }
    // World values are read before detaching, while the old parents still define them.
    Vec3 worldPos = transform_.position();
    Vec3 worldScale = transform_.lossyScale();
    Vec3 worldEuler = transform_.localEulerAngles();
    for (GameObject* p = parent_; p; p = p->parent_) worldEuler += p->transform_.localEulerAngles();

    std::unique_ptr<GameObject> self = DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
        // Gaining a parent clears the flag, and a later move back to the roots does not restore
        // it.
        persistent_ = false;
    } else {
        world_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3::One();
        Vec3 parentEuler{};
        for (GameObject* p = newParent; p; p = p->parent_) parentEuler += p->transform_.localEulerAngles();
        // With a parent scale of zero the world scale is kept as the local one, which avoids
        // infinite values.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                                  safeDiv(worldScale.z, parentScale.z)});
        // Angles are added and subtracted per axis: 20 under a parent at 30 is 50, and under a new
        // parent at 10 the local angle becomes 40.
        transform_.SetLocalEulerAngles(worldEuler - parentEuler);
        transform_.SetPosition(worldPos);
    }
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

size_t GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    size_t cur = GetSiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap.
    if (index >= list.size()) index = list.size() - 1;
    if (cur == index) return;
    auto self = std::move(list[cur]);
    list.erase(list.begin() + long(cur));
    // The index means the final place. Moving A to 2 in [A, B, C] leaves [B, C] after the erase,
    // and inserting at 2 gives [B, C, A].
    list.insert(list.begin() + long(index), std::move(self));
}

void GameObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    SetSiblingIndex(list.size() - 1);
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Follows one name per level without going back: of several children with the same name, only the
// first that is not queued for destruction is entered. An empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part && !c->destroyQueued_) {
                next = c.get();
                break;
            }
        cur = next;
        // The last part needs its own case: npos + 1 wraps to 0, and substr would return the same
        // path for ever.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Depth-first and parent before children, starting with this object itself. Unlike Find, it also
// returns objects queued for destruction.
GameObject* GameObject::FindDeep(std::string_view childName) const {
    if (name == childName) return const_cast<GameObject*>(this);
    for (auto& c : children_)
        if (GameObject* g = c->FindDeep(childName)) return g;
    return nullptr;
}

// An object is not its own child here, which is why SetParent tests for itself separately.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::Destroy(GameObject* obj) {
    if (obj) obj->world_->QueueDestroy(obj);
}

void GameObject::Destroy(Behaviour* b) {
    // A behaviour that was never attached has no world to queue in and is ignored.
    if (b && b->world_) b->world_->QueueDestroy(b);
}

// Fills map from each original to its copy, for objects and behaviours alike, and lists every pair
// in made, parents before children, for the later passes of Instantiate.
GameObject* GameObject::CloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                                  std::vector<std::pair<GameObject*, const GameObject*>>& made) {
    World& w = src.world();
    GameObject* g = w.CreateObject(src.name, parent);
    map[&src] = g;
    made.emplace_back(g, &src);
    g->tag = src.tag;
    g->layer = src.layer;
    g->transform_.SetLocalPosition(src.transform_.localPosition());
    g->transform_.SetLocalEulerAngles(src.transform_.localEulerAngles());
    g->transform_.SetLocalScale(src.transform_.localScale());
    // Build the copy inactive so that no hook runs before every reference is remapped.
    g->activeSelf_ = false;
    g->activeInHierarchy_ = false;
    for (auto& b : src.behaviours_) {
        if (b->destroyQueued_) continue;
        auto copy = b->CloneBehaviour();
        if (!copy) {
            log::Warn("Instantiate: a behaviour of '{}' cannot be copied and was left out", src.name);
            continue;
        }
        // Recorded before Attach, because the move leaves copy empty.
        map[b.get()] = copy.get();
        g->Attach(std::move(copy));
    }
    for (auto& c : src.children_)
        if (!c->destroyQueued_) CloneTree(*c, g, map, made);
    return g;
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<std::pair<GameObject*, const GameObject*>> made;
    GameObject* root = CloneTree(original, parent, map, made);
    // A separate pass, because a behaviour may refer to an object that is copied after it; by now
    // the map covers the whole tree.
    for (auto& [g, src] : made)
        for (auto& b : g->behaviours_) b->OnCloned(map);
    // Restore the authored activity; one activation walk from the root then wakes the copy
    // parent-first (an inactive root or branch keeps everything below it asleep).
    for (auto& [g, src] : made) g->activeSelf_ = src->activeSelf_;
    root->RefreshActive(parent ? parent->activeInHierarchy_ : true);
    return root;
}

}  // namespace zavrik
