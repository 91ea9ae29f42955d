#pragma once
// Marks a pooled copy: whether it is lent out, and what to do when it comes back.

#include <functional>
#include <vector>

#include "engine/GameObject.h"

namespace zavrik {

class NimbObjectPoolManager;

class NimbObjectPoolItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbObjectPoolItem)
    NimbObjectPoolItem() = default;
    // A copy of a pooled item is not in any pool.
    NimbObjectPoolItem(const NimbObjectPoolItem& o) : Behaviour(o), onGiveBack(o.onGiveBack) {}
    // A copy destroyed by someone else leaves its pool, so the pool never lends out a dead object.
    ~NimbObjectPoolItem() override;

    bool isUsing = false;
    // Raised when the copy is returned (bind with AddListener).
    std::vector<std::function<void()>> onGiveBack;

    void AddGiveBackListener(std::function<void()> fn) { onGiveBack.push_back(std::move(fn)); }
    void RaiseGiveBack() {
        for (size_t i = 0; i < onGiveBack.size(); ++i) onGiveBack[i]();
    }
    // Marks the copy returned and raises onGiveBack; does not deactivate it.
    void GiveBack() {
        isUsing = false;
        RaiseGiveBack();
    }

  private:
    friend class NimbObjectPoolManager;
    Ref<NimbObjectPoolManager> owner_;  // the pool that lists this copy
};

}  // namespace zavrik
