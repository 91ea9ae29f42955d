#include "engine/Physics.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/World.h"

namespace zavrik {

struct ContactWorld::Listener : b2ContactListener {
    ContactWorld* owner = nullptr;
    void BeginContact(b2Contact* contact) override {
        auto* a = reinterpret_cast<Collider*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b) owner->began_.emplace_back(a, b);
    }
};

ContactWorld::ContactWorld(World& world)
    : world_(world), b2_(std::make_unique<b2World>(b2Vec2(0, 0))), listener_(std::make_unique<Listener>()) {
    listener_->owner = this;
    b2_->SetContactListener(listener_.get());
    b2_->SetContinuousPhysics(false);  // every fixture is a sensor: there are no impacts to time
    hook_ = world_.AddHook(World::Phase::PreUpdate, [this] { Step(); });
}

ContactWorld::~ContactWorld() {
    world_.RemoveHook(hook_);
    for (Collider* c : colliders_) c->body_ = nullptr;  // bodies die with the b2World
}

void ContactWorld::Build(Collider* c) {
    if (c->body_) b2_->DestroyBody(c->body_);
    Vec3 s = c->gameObject()->transform().lossyScale();
    Vec3 p = c->gameObject()->transform().position();
    b2BodyDef bd;
    // Contacts need a dynamic body on one side, so a static body meets only the dynamic ones (and
    // costs nothing in the solver). Sensors never move anything.
    bd.type = c->passive ? b2_staticBody : b2_dynamicBody;
    bd.allowSleep = false;
    bd.position.Set(p.x, p.z);
    c->body_ = b2_->CreateBody(&bd);
    b2FixtureDef fd;
    fd.isSensor = true;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    b2CircleShape circle;
    b2PolygonShape box;
    if (c->shape == Collider::Shape::Circle) {
        circle.m_p.Set(c->center.x * s.x, c->center.y * s.z);
        circle.m_radius = std::max(0.001f, c->radius * std::max(std::abs(s.x), std::abs(s.z)));
        fd.shape = &circle;
    } else {
        box.SetAsBox(std::max(0.001f, c->size.x * 0.5f * std::abs(s.x)),
                     std::max(0.001f, c->size.y * 0.5f * std::abs(s.z)),
                     b2Vec2(c->center.x * s.x, c->center.y * s.z), 0);
        fd.shape = &box;
    }
    c->body_->CreateFixture(&fd);
    c->builtScale_ = s;
}

void ContactWorld::Add(Collider* c) {
    colliders_.push_back(c);
    Build(c);
}

void ContactWorld::Remove(Collider* c) {
    if (c->body_) b2_->DestroyBody(c->body_);  // no end-contact bookkeeping is needed
    c->body_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    for (auto& [a, b] : began_)
        if (a.Get() == c || b.Get() == c) a.Reset();
}

void ContactWorld::Step() {
    if (colliders_.empty()) return;
    for (Collider* c : colliders_) {
        Transform& t = c->gameObject()->transform();
        if (t.lossyScale() != c->builtScale_) Build(c);
        Vec3 p = t.position();
        if (const b2Vec2& at = c->body_->GetPosition(); at.x != p.x || at.y != p.z)
            c->body_->SetTransform(b2Vec2(p.x, p.z), 0);
    }
    b2_->Step(1.0f / 60.0f, 1, 1);
    // The contacts found go out from a second buffer (new ones collect in the first again); both
    // keep their memory from step to step. Trigger hooks never step the contact world themselves.
    std::swap(began_, sending_);
    began_.clear();
    auto send = [this](Ref<Collider>& self, Ref<Collider>& other) {
        Collider* s = self.Get();
        Collider* o = other.Get();
        if (!s || !o || !s->isActiveAndEnabled() || !o->isActiveAndEnabled()) return;
        // The behaviours as they are now; a hook may add or destroy some. By index: a hook may
        // grow the list and move its items.
        const size_t base = targets_.size();
        for (auto& b : s->gameObject()->behaviours()) targets_.emplace_back(b.get());
        for (size_t i = base, end = targets_.size(); i < end; ++i)
            if (Behaviour* b = targets_[i].Get(); b && b->isActiveAndEnabled() && other)
                b->OnTriggerEnter(*o);
        targets_.resize(base);
    };
    for (auto& [ra, rb] : sending_) {
        send(ra, rb);
        send(rb, ra);
    }
    sending_.clear();
}

Collider::~Collider() {
    if (body_ && gameObject()) world().contacts().Remove(this);
}

void Collider::OnEnable() {
    world().contacts().Add(this);
}

void Collider::OnDisable() {
    world().contacts().Remove(this);
}

}  // namespace zavrik
