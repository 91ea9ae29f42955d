#pragma once
// Base of lazily created single-instance components: Instance() finds the one in the current world's
// scene or makes an object named after the type and adds one.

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
        // The cached instance serves only the world it lives in (each test has its own world).
        if (T* t = instance().Get(); t && &t->world() == &w) return t;
        T* found = w.FindObjectOfType<T>(true);
        if (!found) found = w.CreateObject(TypeName())->template AddComponent<T>();
        instance() = Ref<T>(found);
        return found;
    }
    static void Reset() { instance().Reset(); }
    static bool Exists() { return static_cast<bool>(instance()); }

    // "FlyItemController" for zavrik::FlyItemController.
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string n = (status == 0 && d) ? d.get() : typeid(T).name();
        size_t colon = n.rfind("::");
        return colon == std::string::npos ? n : n.substr(colon + 2);
    }

  private:
    static Ref<T>& instance() {
        static Ref<T> r;
        return r;
    }
};

}  // namespace zavrik
