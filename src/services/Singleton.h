#pragma once
// Base of lazily created single-instance components: Instance() returns the one the current world
// holds, else finds one in its scene, else makes an object named after the type and adds one. The
// instance is kept in the world's service registry, so each world (each test) has its own.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/World.h"

namespace zavrik {

template <typename T>
class Singleton : public Behaviour {
  public:
    static T* Instance() {
        World& w = World::Current();
        if (T* t = w.Find<T>()) return t;
        T* found = w.FindObjectOfType<T>(true);
        if (!found) found = w.CreateObject(TypeName())->template AddComponent<T>();
        w.Provide<T>(found);
        static_cast<Singleton<T>*>(found)->registeredAs_ = found;
        return found;
    }
    // Forgets the instance of the current world (the object stays).
    static void Reset() {
        if (World* w = World::CurrentOrNull())
            if (T* t = w->Find<T>()) w->Withdraw<T>(t);
    }
    static bool Exists() {
        World* w = World::CurrentOrNull();
        return w && w->Find<T>();
    }

    // "FlyItemController" for zavrik::FlyItemController.
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string n = (status == 0 && d) ? d.get() : typeid(T).name();
        size_t colon = n.rfind("::");
        return colon == std::string::npos ? n : n.substr(colon + 2);
    }

  protected:
    ~Singleton() override {
        // A dying instance leaves the registry (compared by the address it was registered with).
        if (registeredAs_ && gameObject()) world().WithdrawAddress(typeid(T), registeredAs_);
    }

  private:
    void* registeredAs_ = nullptr;
};

}  // namespace zavrik
