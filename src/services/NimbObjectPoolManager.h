#pragma once
// An object pool: copies of a template made once and lent out again and again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "services/NimbCommon.h"
#include "services/NimbObjectPoolItem.h"

namespace zavrik {

class NimbObjectPoolManager : public Behaviour {
  public:
    // Authored fields.
    Ref<GameObject> templateObject;  // copied for every new pooled object (not owned)
    Vec3 hidePosition{0, -1000, 0};  // where new copies are made (world space)
    int32_t amountFirst = 0;         // copies made in advance

    // Every copy made so far, lent out or not.
    std::vector<NimbObjectPoolItem*> pool;
    int32_t count = 0;

    // Makes copies until the pool holds amountFirst, each deactivated. Also runs at Start.
    void Init();
    // The first copy not in use, else a new one; marked in use. Its active state is not changed.
    GameObject* BorrowObject();
    // The same, placed under `parent` (and activated) when given; returns its component T.
    template <typename T>
    T* BorrowObject(GameObject* parent) {
        GameObject* g = BorrowObject();
        if (!g) return nullptr;
        if (parent) NimbCommon::SetParent(g, parent);
        return g->GetComponent<T>();
    }
    // Marks the copy returned, raises its onGiveBack, deactivates it and puts it back under the pool.
    void GiveBackObject(GameObject* obj);
    void GiveBackAll();
    size_t InUseCount() const;

  protected:
    void Start() override { Init(); }

  private:
    NimbObjectPoolItem* CreateObject();
};

}  // namespace zavrik
