#pragma once
// Activates a list of objects each time its own object is enabled.

#include <vector>

#include "engine/GameObject.h"

namespace zavrik {

class NimbAutoShowObject : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbAutoShowObject)

    std::vector<GameObject*> gos;  // not owned

    void OnCloned(const CloneMap& map) override {
        for (auto& g : gos)
            if (auto it = map.find(g); it != map.end()) g = static_cast<GameObject*>(it->second);
    }

  protected:
    void OnEnable() override {
        for (GameObject* g : gos)
            if (g) g->SetActive(true);
    }
};

}  // namespace zavrik
