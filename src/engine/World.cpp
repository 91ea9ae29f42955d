#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <cxxabi.h>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Physics.h"

namespace zavrik {
namespace {
// The live worlds, oldest first: the last one is current. A world leaves the list wherever it is, so
// worlds may die in any order.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// The world whose frame or teardown is running, if any: it is current while it runs, so two worlds
// stepped in turn each reach their own services.
World* g_running = nullptr;

struct RunningScope {
    World* saved;
    explicit RunningScope(World* w) : saved(std::exchange(g_running, w)) {}
    ~RunningScope() { g_running = saved; }
};

// The behaviours of `g` and its subtree, each object's children (in order) before the object.
void CollectChildrenFirst(GameObject* g, std::vector<Ref<Behaviour>>& out) {
    for (auto& c : g->children()) CollectChildrenFirst(c.get(), out);
    for (auto& b : g->behaviours()) out.emplace_back(b.get());
}
}  // namespace

World::World(uint64_t seed) : random_(seed), routines_(*this) {
    LiveWorlds().push_back(this);
}

World::~World() {
    RunningScope running(this);
    tearingDown_ = true;
    // Tear the scene down with the usual hooks: disable and destroy every root, last made first.
    while (!roots_.empty()) {
        GameObject* g = roots_.back().get();
        DestroyNow(g);
    }
    ProcessDestroys();
    contacts_.reset();
    DestroyServices();
    std::erase(LiveWorlds(), this);
}

void World::DestroyServices() {
    // Last added first: a service may use the ones added before it while it shuts down.
    while (!owned_.empty()) {
        OwnedService s = owned_.back();
        owned_.pop_back();
        auto it = services_.find(s.type);
        if (it != services_.end() && it->second == s.ptr) services_.erase(it);
        s.destroy(s.ptr);
    }
    services_.clear();
}

void World::MissingService(const char* typeName) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    std::fprintf(stderr,
                 "This world has no %s service; add it in the game session (world.Add / Emplace / Provide) "
                 "or in the test fixture before it is used.\n",
                 status == 0 && d ? d : typeName);
    std::free(d);
    std::abort();
}

ContactWorld& World::contacts() {
    if (!contacts_) contacts_ = std::make_unique<ContactWorld>(*this);
    return *contacts_;
}

World& World::Current() {
    if (g_running) return *g_running;
    if (LiveWorlds().empty()) {
        std::fprintf(stderr, "No world is current; create a zavrik::World first (one per test or scene).\n");
        std::abort();
    }
    return *LiveWorlds().back();
}

World* World::CurrentOrNull() {
    if (g_running) return g_running;
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto g = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = g.get();
    if (parent) {
        assert(parent->world_ == this && "parent lives in another world");
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(g));
    } else {
        roots_.push_back(std::move(g));
    }
    return raw;
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    if (obj->parent_) obj->SetParent(nullptr, true);
    obj->persistent_ = true;
}

void World::UnloadScene() {
    for (auto& r : roots_)
        if (!r->persistent_) QueueDestroy(r.get());
    if (!inFrame_) ProcessDestroys();
}

GameObject* World::Find(std::string_view name) const {
    for (auto& r : roots_)
        if (GameObject* g = r->FindDeep(name)) return g;
    return nullptr;
}

int World::AddHook(Phase phase, std::function<void()> fn) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) {
            h.removed = true;
            h.fn = nullptr;
        }
}

void World::AddDrawable(IDrawable* d) {
    if (std::find(drawables_.begin(), drawables_.end(), d) == drawables_.end()) drawables_.push_back(d);
}

void World::RemoveDrawable(IDrawable* d) {
    drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), d), drawables_.end());
}

void World::BuildDrawList(DrawList& list) {
    for (size_t i = 0; i < drawables_.size(); ++i) drawables_[i]->Draw(list, camera_);
}

void World::Register(Behaviour* b) {
    b->listIndex_ = static_cast<int32_t>(behaviours_.size());
    behaviours_.push_back(b);
    ++liveBehaviours_;
}

void World::Unregister(Behaviour* b) {
    if (b->listIndex_ < 0) return;
    behaviours_[size_t(b->listIndex_)] = nullptr;
    b->listIndex_ = -1;
    --liveBehaviours_;
}

void World::QueueStart(Behaviour* b) {
    if (b->startQueued_ || b->started_) return;
    b->startQueued_ = true;
    startQueue_.emplace_back(b);
}

void World::QueueDestroy(GameObject* g) {
    if (g->destroyQueued_) return;
    g->destroyQueued_ = true;
    destroyObjects_.emplace_back(g);
}

void World::QueueDestroy(Behaviour* b) {
    if (b->destroyQueued_) return;
    b->destroyQueued_ = true;
    destroyBehaviours_.emplace_back(b);
}

void World::DestroyNow(Behaviour* b) {
    GameObject* owner = b->gameObject_;
    if (b->onEnableCalled_) {
        b->onEnableCalled_ = false;
        b->OnDisable();
    }
    b->StopAllCoroutines();
    if (b->awoken_) b->OnDestroy();
    Unregister(b);
    auto& list = owner->behaviours_;
    auto it = std::find_if(list.begin(), list.end(), [b](auto& p) { return p.get() == b; });
    if (it != list.end()) list.erase(it);  // deletes it
}

void World::DestroyNow(GameObject* g) {
    g->destroyQueued_ = true;
    // Leave the active hierarchy first: OnDisable parent-first and routines stop.
    if (g->activeInHierarchy_) g->RefreshActive(false);
    // OnDestroy children first.
    auto& toDestroy = activationBehaviours_;
    const size_t base = toDestroy.size();
    CollectChildrenFirst(g, toDestroy);
    const size_t end = toDestroy.size();
    for (size_t i = base; i < end; ++i)
        if (Behaviour* b = toDestroy[i].Get(); b && b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
        }
    toDestroy.resize(base);
    std::unique_ptr<GameObject> owned = g->DetachFromParent();
    owned.reset();
}

void World::ProcessDestroys() {
    // Destroying may queue more destructions (from OnDestroy); carry them all out.
    // The queues are taken onto the scratch stacks, so both keep their memory.
    while (!destroyObjects_.empty() || !destroyBehaviours_.empty()) {
        auto& objs = activationObjects_;
        const size_t objBase = objs.size();
        objs.insert(objs.end(), destroyObjects_.begin(), destroyObjects_.end());
        destroyObjects_.clear();
        for (size_t i = objBase, end = objs.size(); i < end; ++i)
            if (GameObject* g = objs[i].Get()) DestroyNow(g);
        objs.resize(objBase);
        auto& bs = activationBehaviours_;
        const size_t bBase = bs.size();
        bs.insert(bs.end(), destroyBehaviours_.begin(), destroyBehaviours_.end());
        destroyBehaviours_.clear();
        for (size_t i = bBase, end = bs.size(); i < end; ++i)
            if (Behaviour* b = bs[i].Get()) DestroyNow(b);
        bs.resize(bBase);
    }
}

void World::CompactBehaviours() {
    if (liveBehaviours_ == behaviours_.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r)
        if (Behaviour* b = behaviours_[r]) {
            b->listIndex_ = static_cast<int32_t>(w);
            behaviours_[w++] = b;
        }
    behaviours_.resize(w);
}

void World::Step(float dt) {
    RunningScope running(this);
    assert(!inFrame_ && "World::Step called from inside a frame");
    inFrame_ = true;
    time_.Advance(dt);
    input_.BeginFrame();
    if (platform_.audio) platform_.audio->Update(time_.unscaledDeltaTime);  // one-shots end in time

    auto runHooks = [this](Phase phase) {
        for (size_t i = 0; i < hooks_.size(); ++i)
            if (hooks_[i].phase == phase && hooks_[i].fn && !hooks_[i].removed) {
                // Run from a local (moved, not copied: no allocation per frame), since the hook may
                // remove itself or add hooks; it goes back unless it was removed.
                std::function<void()> fn = std::move(hooks_[i].fn);
                hooks_[i].fn = nullptr;
                fn();
                if (!hooks_[i].removed) hooks_[i].fn = std::move(fn);
            }
    };
    runHooks(Phase::PreUpdate);

    // Start: behaviours queued while starting others start in this frame too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i].Get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || b->destroyQueued_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
    startQueue_.clear();

    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
    routines_.Tick();
    tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);
    const size_t m = std::min(n, behaviours_.size());
    for (size_t i = 0; i < m; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }
    runHooks(Phase::PostUpdate);
    routines_.TickEndOfFrame();
    ProcessDestroys();
    CompactBehaviours();
    std::erase_if(hooks_, [](const Hook& h) { return h.removed || !h.fn; });
    inFrame_ = false;
}

void World::SendApplicationPause(bool paused) {
    RunningScope running(this);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_) b->OnApplicationPause(paused);
}

void World::SendApplicationQuit() {
    RunningScope running(this);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_) b->OnApplicationQuit();
}

}  // namespace zavrik
