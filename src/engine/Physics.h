#pragma once
// Trigger contacts in the ground plane (world x, z). Colliders are sensors: they never push each
// other, they only report when they start touching. After the contact world steps, each new contact
// calls OnTriggerEnter(other) on every behaviour of both objects.

#include <memory>
#include <vector>

#include "engine/GameObject.h"

class b2World;
class b2Body;

namespace zavrik {

class ContactWorld;

class Collider : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(Collider)
    enum class Shape { Circle, Box };
    Shape shape = Shape::Circle;
    float radius = 0.5f;  // circle, before the object's scale
    Vec2 size{1, 1};      // box width (x) and depth (z), before the object's scale
    Vec2 center{0, 0};    // offset in x and z
    // A passive collider is only met by colliders that are not passive: two passive ones never make
    // a contact. For the many things on a field that only wait to be touched (set before enabling).
    bool passive = false;

    ~Collider() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ContactWorld;
    b2Body* body_ = nullptr;
    Vec3 builtScale_{};
};

class ContactWorld {
  public:
    explicit ContactWorld(World& world);
    ~ContactWorld();
    ContactWorld(const ContactWorld&) = delete;
    ContactWorld& operator=(const ContactWorld&) = delete;

    // Moves every collider to its object, finds new contacts and calls the trigger hooks.
    void Step();
    size_t ColliderCount() const { return colliders_.size(); }

  private:
    friend class Collider;
    struct Listener;
    void Add(Collider* c);
    void Remove(Collider* c);
    void Build(Collider* c);

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<Listener> listener_;
    std::vector<Collider*> colliders_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> began_;    // found in this step
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> sending_;  // being reported
    std::vector<Ref<Behaviour>> targets_;                           // the behaviours told of one
    int hook_ = 0;
};

}  // namespace zavrik
